#pragma once

// Names of the notifications the web bridge posts for the web containers and tabs, and of those
// the pay hand-off answers with.
namespace notifications {

// A page asks its container to go one page back. No user info.
inline constexpr const char* lastPage = "kLAST_PAGE_NOTIFICATION";
// A page reports a successful charge, so the online shop refreshes. No user info.
inline constexpr const char* chargeSucceeded = "kCHARE_SUCCESS_NOTIFICATION";
// A page asks to close every web screen down to the root. No user info.
inline constexpr const char* popToRoot = "POPTOROOTVIEWCONTROLLER";
// A page shares a text; user info {"SHARETEXT", "SHARELINK", "SHAREIMGURL"}, each when given.
inline constexpr const char* shareText = "SHARE_TEXT";
// A page reports that the account signed in on another device. No user info.
inline constexpr const char* otherDeviceLogin = "OTHER_DEIVCE_LOGIN";
// The pay hand-off's answer to a payment a page started. No user info.
inline constexpr const char* rechargeSucceeded = "quollComrechargesucceed";
inline constexpr const char* rechargeFailed = "quollComrechargefail";

}  // namespace notifications
