#pragma once

// Names of the notifications of the common services' sessions. Observers and posters use these
// names, never the texts themselves.
namespace notifications {

// The subscriber was signed out of the operator platform (an expired session, the web container's
// expired-session page, a failed operator sign-in). No user info.
inline constexpr const char* logout = "QZLogout";
// The list of remembered passport users changed. No user info.
inline constexpr const char* userListUpdated = "userListUpdated";

}  // namespace notifications
