#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/NotificationCenter.h"

namespace net {
class FormRequest;
class HttpRequest;
}  // namespace net
namespace ui {
class ViewController;
}  // namespace ui
class XSUserInfo;

// The passport configuration and session, one per process: the environment's access credentials and
// hosts, the passport user being signed in, and the two chained passport requests (sign-in, then
// binding) with their replies. Hosts carry their scheme ("https://passport.vorndal.example").
//
// On creation it observes "QZLoginFinished" (the user is remembered) and "QZLoginFailed" and "QZLogout"
// (the user is let go). Main thread only.
class XSDataCenter {
public:
    // Tags of the two passport steps on their requests.
    static constexpr int kLoginStepTag = 0;
    static constexpr int kBindingStepTag = 2;
    static constexpr double kTimeOutSeconds = 10.0;

    static XSDataCenter& getInstance();

    XSDataCenter(const XSDataCenter&) = delete;
    XSDataCenter& operator=(const XSDataCenter&) = delete;

    // Set when the binding step succeeds, cleared on a transport failure.
    bool state = false;

    // True = test environment. Setting it replaces the whole configuration with that environment's.
    bool isDebug() const { return isDebug_; }
    void setIsDebug(bool debug);

    // Signs `userInfo` in to the passport service with `gameId`: the sign-in step, then the binding
    // step. The completion runs at most once, with true when both steps succeeded and false when the
    // binding step was refused or a transfer failed. A refused sign-in step runs no completion: it
    // shows its message and hides the blocking indicator itself. A sign-in started while one runs
    // cancels it silently. Callers set `userInfo` first and show the blocking indicator themselves.
    void doLoginRequestWithCompletion(std::function<void(bool success)> completion);
    // The sign-in step's form for these values, signed with this environment's access values, as
    // doLoginRequestWithCompletion sends it: a POST with the steps' time-out, not started.
    std::shared_ptr<net::FormRequest> loginStepRequest(const std::string& passport, const std::string& password,
                                                       const std::string& deviceId, const std::string& forGameId) const;
    // Whether the reply to a sign-in step accepts the user: "msgcode" 1 with a session id. The
    // status is not looked at.
    static bool loginStepAccepted(const net::HttpRequest& reply);
    // The binding step; started by the reply to a successful sign-in step.
    void doGetBindingInfo();
    // Replies and transfer failures of both steps.
    void requestFinished(net::HttpRequest& request);
    void requestFailed(net::HttpRequest& request);

    // "QZLoginFinished": the current user becomes the newest remembered account.
    void saveUserInfo();
    // "QZLoginFailed" and "QZLogout": keeps the user's passport as `lastPassport`, empties the current
    // account and lets the user go.
    void cleanCurrentUserInfo();

    // The passport user being or last signed in; none when nobody is.
    std::shared_ptr<XSUserInfo> userInfo;
    // Message of the last failed input check, shown by the screen that ran the check.
    std::string notice;
    // Passport of the user let go last; the sign-in screen pre-fills it.
    std::string lastPassport;
    std::string gameId;
    std::string access_id;
    std::string access_pwd;
    std::string access_type;
    std::string return_type;
    // Appended last to every signature.
    std::string access_seed;
    // Passport service.
    std::string quoll_innerme_web_url;
    // Web platform.
    std::string quoll_platform;
    // Top-up service.
    std::string quoll_special_domain;
    // Payment service.
    std::string quoll_onecard_sandbox;
    // Registration service.
    std::string quoll_mobile_register;
    // From the last successful sign-in or binding reply; kept across sign-outs.
    std::string sessionId;
    // Device identifier taken at the start of each sign-in.
    std::string sourceUUID;
    // Passport account id from the last successful sign-in reply, as text.
    std::string aid;
    // What the sign-in screen runs once it has closed; stored by the facade that presents it.
    std::function<void()> complete;
    // The screen that last asked for the sign-in screen, held weakly: the shared centre keeps no
    // screen the person has left.
    std::weak_ptr<ui::ViewController> viewController;

private:
    XSDataCenter();

    void startRequest(const std::shared_ptr<net::FormRequest>& request);
    void loginReply(net::HttpRequest& request);
    void bindingReply(net::HttpRequest& request);
    // The user is let go after a failure, so the sign-in screen can be opened again.
    void failLoginStep(const std::string& message);
    void finishSignIn(bool success);

    std::shared_ptr<net::FormRequest> requestForDoLogin;
    std::shared_ptr<net::FormRequest> requestForDoGetBindingInfo;
    std::function<void(bool)> completion;
    bool isDebug_ = false;

    core::Observation loginFinishedObservation_;
    core::Observation loginFailedObservation_;
    core::Observation logoutObservation_;
};
