#pragma once

// Names of the notifications the two-stage sign-in posts.
namespace notifications {

// The passport stage succeeded; the object's user info is {"username", "password"}.
inline constexpr const char* passportSignedIn = "LoginInfo";
// The operator sign-in succeeded and the operator user is filled. No user info.
inline constexpr const char* loginFinished = "QZLoginFinished";
// The operator sign-in failed or was refused. No user info.
inline constexpr const char* loginFailed = "QZLoginFailed";

}  // namespace notifications
