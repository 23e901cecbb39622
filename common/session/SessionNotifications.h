#pragma once

// Names of the notifications of the common services' sessions and of the two-stage sign-in, whose
// passport stage lives here. Observers and posters use these names, never the texts themselves.
namespace notifications {

// The passport stage succeeded; the object's user info is {"username", "password"}.
inline constexpr const char* passportSignedIn = "LoginInfo";
// The operator sign-in succeeded and the operator user is filled. No user info.
inline constexpr const char* loginFinished = "QZLoginFinished";
// The operator sign-in failed or was refused; a refusal carries {"refused": true}.
inline constexpr const char* loginFailed = "QZLoginFailed";

// The subscriber was signed out of the operator platform (an expired session, the web container's
// expired-session page, a failed operator sign-in). No user info.
inline constexpr const char* logout = "QZLogout";
// A passport screen (sign-in, forgot or change password) closed, signed in or not. No user info.
inline constexpr const char* passportScreenClosed = "backButtonClicked";
// The list of remembered passport users changed. No user info.
inline constexpr const char* userListUpdated = "userListUpdated";

}  // namespace notifications
