#pragma once

// Names of the notifications the home page answers to or posts, beyond the sign-in and web ones.
namespace notifications {
// The launch advertisement has gone; the home page asks for its pop-up advertisement. No user info.
inline constexpr const char* launchAdRemoved = "BBLaunchAdRemoveNotification";
// The launch advertisement was opened. No user info.
inline constexpr const char* launchAdDetail = "BBShowLaunchAdDetailNotification";
// A push message was stored. No user info.
inline constexpr const char* unreadMessageCount = "UN_READ_MESSAGE_COUNT";
// An operator sign-in succeeded and the card's feature switches are loaded. No user info.
inline constexpr const char* vxcLoginSucceeded = "VxcLoginSucceedNotification";
}  // namespace notifications
