/*
 * Signs a passport user in through two chained form POSTs to the passport service. The first posts
 * the account, the MD5 of the password and the device id; its reply supplies the session and aid
 * that the second, binding, request needs. Each request is signed with an upper-case MD5 over its
 * values and the access seed. Both replies come back through requestFinished, which checks that
 * the request is one of the two held and routes it by tag. The single completion is taken out and
 * run at most once. The constructor hooks the sign-in and sign-out notifications to keeping or
 * dropping the user.
 */
#include "common/session/XSDataCenter.h"

#include <initializer_list>
#include <string_view>
#include <utility>

#include "common/session/SessionNotifications.h"
#include "common/session/UserDefaultsUtils.h"
#include "common/session/XSUserInfo.h"
#include "common/ui/HUD.h"
#include "common/util/Json.h"
#include "common/util/XSUtility.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/core/Value.h"
#include "platform/net/FormRequest.h"

namespace {

constexpr const char* kNetworkFailure = "网络异常，请稍后再试";
constexpr const char* kWrongPassword = "用户名或密码错误";
constexpr const char* kUnboundAccount = "为了您的账号安全，请尽快完善手机或邮箱信息";

// Upper-case MD5 hex of the values joined without separators.
std::string signature(std::initializer_list<const std::string*> values) {
    // The values are joined in the order given, with no separators; "ab" and "c" sign the same as
    // "a" and "bc". Each form's signature must therefore list its fields in the order the service
    // expects.
    std::string joined;
    for (const auto* value : values) joined += *value;
    return core::asciiUppercased(XSUtility::md5(joined));
}

// The reply as an object; a body that is no JSON object has no keys.
core::Value replyObject(const net::HttpRequest& request) {
    // A body that is unparsable, or that parses to an array or scalar, becomes an empty object, so
    // every later lookup finds nothing and isSuccess is false.
    auto reply = Json::toJSONObject(request.responseData());
    if (!reply || !reply->is_object()) return core::Value::object();
    return std::move(*reply);
}

// A reply value as text: a text as itself, a number in decimal, nothing else as the empty text.
std::string textMember(const core::Value& reply, std::string_view key) {
    const auto* value = core::member(reply, key);
    // Null, arrays and objects read as empty, so a missing or null "sessionId" looks the same as
    // an empty one to the callers.
    if (value == nullptr || value->is_null() || value->is_structured()) return std::string();
    return core::description(*value);
}

bool isSuccess(const core::Value& reply) {
    const auto* code = core::member(reply, "msgcode");
    // A missing "msgcode" counts as failure; so does any value whose integer form is not 1.
    return code != nullptr && core::intValue(*code) == 1;
}

// The server's own message; the network message stands in when it sent none.
std::string refusalMessage(const core::Value& reply) {
    auto message = textMember(reply, "message");
    // For example, a reply {"msgcode":0} with no "message" shows the kNetworkFailure text.
    return message.empty() ? std::string(kNetworkFailure) : message;
}

bool flagIsSet(const core::Value& info, std::string_view key) {
    const auto* flag = core::member(info, key);
    // A null flag counts as unset rather than being passed to boolValue.
    return flag != nullptr && !flag->is_null() && core::boolValue(*flag);
}

// Bound when the account has a confirmed mobile number or e-mail address.
bool isBound(const core::Value& reply) {
    const auto* info = core::member(reply, "info");
    // A reply without "info" counts as unbound, so the user still gets the kUnboundAccount prompt.
    if (info == nullptr) return false;
    return flagIsSet(*info, "isMobileAuthed") || flagIsSet(*info, "isEmailAuthed");
}

// A POST of form fields to the passport service, with the steps' time-out.
std::shared_ptr<net::FormRequest> passportForm(const std::string& url) {
    auto request = net::FormRequest::create(url);
    request->setRequestMethod("POST");
    // Both steps share kTimeOutSeconds, ten seconds each, so a whole sign-in can take up to about
    // twenty seconds.
    request->setTimeOutSeconds(XSDataCenter::kTimeOutSeconds);
    return request;
}

void cancelSilently(std::shared_ptr<net::FormRequest>& request) {
    if (!request) return;
    // Resetting the pointer as well means that any later callback from this request fails the
    // identity check in requestFinished and requestFailed.
    request->clearDelegatesAndCancel();
    request.reset();
}

}  // namespace

XSDataCenter& XSDataCenter::getInstance() {
    // Made on first call. That first call also registers the three observers in the constructor.
    static XSDataCenter center;
    return center;
}

XSDataCenter::XSDataCenter() {
    auto& center = core::NotificationCenter::defaultCenter();
    // The handlers capture this. The centre is a function-local static, so it stays alive until
    // static destruction.
    loginFinishedObservation_ = center.addObserver(notifications::loginFinished, nullptr, [this](const core::Notification&) { saveUserInfo(); });
    loginFailedObservation_ = center.addObserver(notifications::loginFailed, nullptr, [this](const core::Notification&) { cleanCurrentUserInfo(); });
    logoutObservation_ = center.addObserver(notifications::logout, nullptr, [this](const core::Notification&) { cleanCurrentUserInfo(); });
}

void XSDataCenter::setIsDebug(bool debug) {
    isDebug_ = debug;
    const auto& settings = core::Settings::shared();
    // For example, debug true reads "passport.test.accessId"; the top-up host key has no
    // environment prefix, so both environments share it.
    const std::string environment = debug ? "passport.test." : "passport.production.";
    access_id = settings.text(environment + "accessId");
    access_pwd = settings.text(environment + "accessPwd");
    // The access type and return type are fixed, whichever environment is chosen.
    access_type = "6";
    return_type = "json";
    access_seed = settings.text(environment + "accessSeed");
    quoll_innerme_web_url = settings.text(environment + "passportHost");
    quoll_platform = settings.text(environment + "platformHost");
    quoll_special_domain = settings.text("passport.topUpHost");
    quoll_onecard_sandbox = settings.text(environment + "paymentHost");
    quoll_mobile_register = settings.text(environment + "registerHost");
}

void XSDataCenter::doLoginRequestWithCompletion(std::function<void(bool success)> completion) {
    // The binding request and the old completion are dropped only when a sign-in step request is
    // still held; the cancelled sign-in's caller is then never called back.
    if (requestForDoLogin) {
        cancelSilently(requestForDoLogin);
        cancelSilently(requestForDoGetBindingInfo);
        this->completion = nullptr;
    }
    // With no device id, an empty uuid is sent and signed.
    sourceUUID = XSUtility::deviceID().value_or(std::string());

    // Without userInfo the form is still sent, with an empty account and password.
    const std::string passport = userInfo ? userInfo->passport : std::string();
    const std::string password = userInfo ? userInfo->password : std::string();
    auto request = loginStepRequest(passport, password, sourceUUID, gameId);
    request->setTag(kLoginStepTag);

    // The request is stored before it starts, so its reply passes the identity check in
    // requestFinished.
    requestForDoLogin = request;
    this->completion = std::move(completion);
    startRequest(request);
}

std::shared_ptr<net::FormRequest> XSDataCenter::loginStepRequest(const std::string& passport, const std::string& password,
                                                                const std::string& deviceId,
                                                                const std::string& forGameId) const {
    // The signature covers the encoded account and uuid and the hashed password, which are the
    // exact values posted, not the raw inputs.
    const std::string account = XSUtility::enCode(passport);
    const std::string pwd = XSUtility::md5(password);
    const std::string uuid = XSUtility::enCode(deviceId);

    auto request = passportForm(quoll_innerme_web_url + "/passport/generalLogin.do");
    request->addPostValue("accessId", access_id);
    request->addPostValue("accessPasswd", access_pwd);
    request->addPostValue("accessType", access_type);
    request->addPostValue("returnType", return_type);
    request->addPostValue("account", account);
    request->addPostValue("pwd", pwd);
    request->addPostValue("uuid", uuid);
    request->addPostValue("extendValue", "AP");
    request->addPostValue("version", "2");
    request->addPostValue("gameId", forGameId);
    // The return type follows the game id here, unlike in the form.
    request->addPostValue("sVerifyStr", signature({&access_id, &access_pwd, &access_type, &account, &pwd, &uuid, &forGameId,
                                                   &return_type, &access_seed}));
    return request;
}

bool XSDataCenter::loginStepAccepted(const net::HttpRequest& reply) {
    const auto object = replyObject(reply);
    // Unlike loginReply, this ignores the HTTP status and simply reports the message.
    return isSuccess(object) && !textMember(object, "sessionId").empty();
}

void XSDataCenter::doGetBindingInfo() {
    // A binding request still running from an earlier reply is cancelled, so only the newest one
    // is held.
    cancelSilently(requestForDoGetBindingInfo);

    // Only the session and the uuid are encoded; aid and gameId are posted and signed as they are.
    const std::string encodedSession = XSUtility::enCode(sessionId);
    const std::string uuid = XSUtility::enCode(sourceUUID);

    auto request = passportForm(quoll_innerme_web_url + "/passport/login/getValidateInfo.do");
    request->addPostValue("accessId", access_id);
    request->addPostValue("accessPasswd", access_pwd);
    request->addPostValue("accessType", access_type);
    request->addPostValue("sessionId", encodedSession);
    request->addPostValue("uuid", uuid);
    request->addPostValue("aid", aid);
    request->addPostValue("gameId", gameId);
    request->addPostValue("returnType", return_type);
    request->addPostValue("sVerifyStr", signature({&access_id, &access_pwd, &access_type, &encodedSession, &uuid, &aid,
                                                   &gameId, &return_type, &access_seed}));
    // The binding tag is 2; any other tag is routed to loginReply.
    request->setTag(kBindingStepTag);

    requestForDoGetBindingInfo = request;
    startRequest(request);
}

void XSDataCenter::startRequest(const std::shared_ptr<net::FormRequest>& request) {
    // The data center lives as long as the process; the request is handed in by the callback.
    request->setCompletionBlock([this](net::HttpRequest& finished) { requestFinished(finished); });
    request->setFailedBlock([this](net::HttpRequest& failed, const core::Error&) { requestFailed(failed); });
    request->startAsynchronous();
}

void XSDataCenter::requestFinished(net::HttpRequest& request) {
    // Only the requests of the sign-in under way count.
    if (&request != requestForDoLogin.get() && &request != requestForDoGetBindingInfo.get()) return;
    if (request.tag() == kBindingStepTag) {
        bindingReply(request);
    } else {
        loginReply(request);
    }
}

void XSDataCenter::requestFailed(net::HttpRequest& request) {
    // A cancelled request gives neither a prompt nor a completion, so cancelSilently stays silent.
    if (request.isCancelled()) return;
    if (&request != requestForDoLogin.get() && &request != requestForDoGetBindingInfo.get()) return;
    XSUtility::prompt(kNetworkFailure);
    // A transport failure in either step clears state and runs the completion with false. This
    // differs from a refused sign-in step, which runs no completion.
    state = false;
    finishSignIn(false);
}

void XSDataCenter::loginReply(net::HttpRequest& request) {
    // Any status other than 200, including a redirect, is treated as a network failure of this
    // step.
    if (request.responseStatusCode() != 200) {
        failLoginStep(kNetworkFailure);
        return;
    }
    const auto reply = replyObject(request);
    if (!isSuccess(reply)) {
        failLoginStep(refusalMessage(reply));
        return;
    }
    auto session = textMember(reply, "sessionId");
    // msgcode 1 without a session id is shown as a wrong account or password.
    if (session.empty()) {
        failLoginStep(kWrongPassword);
        return;
    }
    // aid and sessionId must be set before doGetBindingInfo, because it reads and signs both.
    aid = textMember(reply, "aid");
    sessionId = std::move(session);
    doGetBindingInfo();
}

void XSDataCenter::bindingReply(net::HttpRequest& request) {
    // Failures here run the completion with false but leave state unchanged.
    if (request.responseStatusCode() != 200) {
        XSUtility::prompt(kNetworkFailure);
        finishSignIn(false);
        return;
    }
    const auto reply = replyObject(request);
    if (!isSuccess(reply)) {
        XSUtility::prompt(refusalMessage(reply));
        finishSignIn(false);
        return;
    }
    // An unbound account only gets the prompt; the sign-in still succeeds.
    if (!isBound(reply)) XSUtility::prompt(kUnboundAccount);
    state = true;
    // The binding reply's session replaces the sign-in step's; it becomes empty if this reply
    // carries none.
    sessionId = textMember(reply, "sessionId");
    finishSignIn(true);
}

void XSDataCenter::failLoginStep(const std::string& message) {
    // The caller's indicator is hidden here, because the dropped completion will never do it.
    XSUtility::prompt(message);
    HUD::hideUIBlockingIndicator();
    userInfo.reset();
    completion = nullptr;
}

void XSDataCenter::finishSignIn(bool success) {
    // A failed sign-in lets the user go, so the sign-in screen can be opened again.
    if (!success) userInfo.reset();
    // Taken out first: it runs at most once, and may start the next sign-in itself.
    auto done = std::exchange(completion, nullptr);
    if (done) done(success);
}

void XSDataCenter::saveUserInfo() {
    // Without a user nothing is saved and "userListUpdated" is not posted.
    if (userInfo) userInfo->saveUserInfo();
}

void XSDataCenter::cleanCurrentUserInfo() {
    // The passport is kept before the user is reset. The current account is then set to the empty
    // text rather than removed.
    lastPassport = userInfo ? userInfo->passport : std::string();
    UserDefaultsUtils::saveValue(std::string(), "account");
    userInfo.reset();
}
