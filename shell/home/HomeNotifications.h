#pragma once

// Names of the notifications the home page answers to or posts, beyond the sign-in, web and
// launch-advertisement ones.
namespace notifications {
// A push message was stored. No user info.
inline constexpr const char* unreadMessageCount = "UN_READ_MESSAGE_COUNT";
// An operator sign-in succeeded and the card's feature switches are loaded. No user info.
inline constexpr const char* vxcLoginSucceeded = "VxcLoginSucceedNotification";
}  // namespace notifications
