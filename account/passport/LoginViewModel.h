#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/core/Value.h"

// The operator stage of the two-stage sign-in, as stateless class operations: the operator sign-in
// and its reply, the automatic passport sign-in from the stored credentials, storing and clearing
// those credentials, the user-info query, the per-card feature switches and the analytics event map.
// Main thread only.
//
// Notifications posted: "QZLoginFinished" (no user info) and "QZLoginFailed" after the operator
// sign-in; "LoginInfo" after the automatic passport sign-in, its user info {"username", "password"}.
// "QZLoginFailed" carries {"refused": true} when the service refused the account, and no user info
// when no usable reply came: only a refusal says the stored credentials are wrong.
class LoginViewModel {
public:
    using ReplyCompletion = std::function<void(std::optional<core::Value> reply)>;
    using LoginCompletion = std::function<void(const core::Value& credentials)>;

    // The user-info key of "QZLoginFailed" that marks the service's refusal.
    static constexpr const char* kRefusedKey = "refused";

    // The text shown for an operator platform refusal: the reply's "msg", or the network message
    // when it gave none, so that a refusal is never silent.
    static std::string refusalMessage(const core::Value& reply);

    // Signs the account in to the operator platform and fills the operator user. No reply, or one
    // that is not an object (or a success without the user's details): the failure is announced and
    // `complete` is not called. Otherwise `complete` gets the reply, after "QZLoginFinished" (code 0,
    // or none) or "QZLoginFailed" (any other code; the server's "msg" is shown, or a network message
    // when it sent none).
    static void loginRequest(const std::string& account, const std::string& password, ReplyCompletion complete);
    // The passport stage from the stored credentials, under the blocking indicator until the stage
    // ends; nothing when either is missing or empty. On success "LoginInfo" is posted and `complete`
    // gets the same {"username", "password"}.
    static void autoLogin(LoginCompletion complete);
    // Runs the passport sign-in of the shared passport session for its current user.
    static void sendLoginInfo(LoginCompletion complete);

    // Remembers the credentials for the next start. False when they could not be kept (the keychain
    // refused the password); the user is then told that the next start will ask again.
    static bool storeUserName(const std::string& account, const std::string& password);
    // The sign-out step: forgets the stored credentials and resets user id, identity and source.
    static void clearUserData();

    // The subscriber's user info; `complete` gets the reply as delivered (nothing on failure).
    static void queryUserInfoBlock(ReplyCompletion complete);

    // Loads the per-card feature switches for the current card type into the operator user's
    // `onlineConfigDict`, then runs `completion` when given; on failure the earlier switches stay and
    // `completion` does not run. Shows the blocking indicator while none were loaded yet, until the
    // load ends.
    static void onlineConfigisShowHUDBlock(std::function<void()> completion);
    static void onlineConfigisShowHUD();
    // Fills the operator user's `eventKeys`: page URL -> analytics event id.
    static void setupEvent();
    // The card type as it stands in a page address. The switches are keyed by page address, so every
    // page that names the card type is built with this one form (escaped: the type comes from the server).
    static std::string cardTypeInPath(const std::optional<std::string>& cardType);
    // A switch value as stored: the value's text, "0" when there is none.
    static std::string accessByKey(const core::Value* value);
    static bool onlineConfigValueByKey(const std::string& key);
};
