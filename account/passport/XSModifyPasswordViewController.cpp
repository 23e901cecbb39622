/*
 * Changes the signed-in user's password through the passport service. viewDidLoad builds a
 * three-row password form, sizes the navigation container to it and wires the back and submit
 * buttons through a weak handle to the screen. The submit path runs cancelInput, checkInput and
 * sendModifyRequest, which signs and posts the form and shows the blocking indicator.
 * requestFinished and requestFailed act only on the request still held in `request`. A success
 * updates the record in XSDataCenter and StoredCredentials and pops the screen.
 */
#include "account/passport/XSModifyPasswordViewController.h"

#include "common/session/StoredCredentials.h"
#include "common/session/XSDataCenter.h"
#include "common/session/XSUserInfo.h"
#include "common/util/Json.h"
#include "common/util/XSUtility.h"
#include "platform/crypto/Hex.h"
#include "platform/crypto/Md5.h"
#include "platform/net/FormRequest.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

constexpr const char* kIconPassword = "QZUserSDKBundle.bundle/Contents/Resources/密码－icon";
constexpr const char* kNetworkFailure = "网络异常，请稍后再试";

// The service takes each password as the hex of the text of its upper-case MD5 hex.
std::string passwordField(const std::string& password) {
    return XSUtility::enCode(crypto::Hex::upper(crypto::Md5::digest(password)));
}

}  // namespace

// Stops a request still on its way when the screen is destroyed, so no reply is handled
// afterwards.
XSModifyPasswordViewController::~XSModifyPasswordViewController() { cancelRequest(); }

void XSModifyPasswordViewController::viewDidLoad() {
    XSBaseViewController::viewDidLoad();
    const auto row = [](const char* placeholder) {
        return PassportForm::Row{.icon = kIconPassword, .placeholder = placeholder, .secureTextEntry = true};
    };
    // The rows are built in the order of the Row enum, so field(kNowRow), field(kNewRow) and
    // field(kNewAgainRow) map to rows 0, 1 and 2.
    form_ = PassportForm::build(view(), "修改密码", {row("请输入当前密码"), row("请输入新密码"), row("请再次输入密码")});

    if (const auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true);
        // The container takes the form's size, centred on the screen.
        auto frame = form_->bgImageView()->frame();
        const auto screen = ui::Screen::mainScreen().bounds();
        // For example, a 300-wide form on a 375-wide screen gets x = (375 − 300) / 2 = 37.5.
        frame.origin = {(screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2};
        navigation->view()->setFrame(frame);
        view()->setFrame(navigation->view()->bounds());
    }

    // The button actions outlive this call, so they hold the screen weakly and do nothing once it
    // has gone.
    const auto weak = weakSelf();
    backButton = form_->backButton();
    form_->backButton()->addTarget([weak](ui::Control&) { if (auto screen = weak.lock()) screen->pop(); },
                                   ui::ControlEventTouchUpInside);
    form_->submitButton()->addTarget([weak](ui::Control&) { if (auto screen = weak.lock()) screen->doModify(); },
                                     ui::ControlEventTouchUpInside);
}

void XSModifyPasswordViewController::doModify() {
    cancelInput();
    if (checkInput()) sendModifyRequest();
}

bool XSModifyPasswordViewController::checkInput() {
    // The checks run in order: quality rule, then same as current, then repetition. Only the first
    // failure is toasted.
    const std::string& fresh = newPasswordTextField()->text();
    if (!XSUtility::validatePwdIsQuarified(fresh)) {
        XSUtility::prompt(XSDataCenter::getInstance().notice);
        return false;
    }
    if (fresh == nowPasswordTextField()->text()) {
        XSUtility::prompt("新密码与当前密码不能相同，请重新输入");
        return false;
    }
    if (fresh != newPasswordAgainTextField()->text()) {
        XSUtility::prompt("新密码输入不一致，请重新输入");
        return false;
    }
    return true;
}

void XSModifyPasswordViewController::sendModifyRequest() {
    // At most one request is in flight. The replaced one is cancelled with its delegates cleared,
    // so its reply never arrives.
    cancelRequest();
    const auto& center = XSDataCenter::getInstance();
    // Kept at send time, so a success stores the password that was actually sent, even if the
    // field is edited while the request is on its way.
    requestedPassword_ = newPasswordTextField()->text();
    const std::vector<std::pair<const char*, std::string>> fields{
        {"accessId", center.access_id},
        {"accessPasswd", center.access_pwd},
        {"accessType", center.access_type},
        {"sessionId", XSUtility::enCode(center.sessionId)},
        {"uuid", XSUtility::enCode(center.sourceUUID)},
        {"aid", center.aid},
        {"gameId", center.gameId},
        {"oldpwd", passwordField(nowPasswordTextField()->text())},
        {"newpwd", passwordField(requestedPassword_)},
        {"returnType", center.return_type},
    };
    request = net::FormRequest::create(center.quoll_innerme_web_url + "/passport/login/updatePwd.do");
    request->setRequestMethod("POST");
    std::string signed_;
    // The signature input is every value concatenated without separators, in the order of
    // `fields`. Reordering or adding a field changes the signature the service checks.
    for (const auto& [name, value] : fields) {
        request->addPostValue(name, value);
        signed_ += value;
    }
    // Lower case here, unlike the sign-in's signatures.
    request->addPostValue("sVerifyStr", XSUtility::md5(signed_ + center.access_seed));

    const auto weak = weakSelf();
    request->setCompletionBlock([weak](net::HttpRequest& finished) {
        if (auto screen = weak.lock()) screen->requestFinished(finished);
    });
    request->setFailedBlock([weak](net::HttpRequest& failed, const core::Error&) {
        if (auto screen = weak.lock()) screen->requestFailed(failed);
    });
    loading_ = BlockingIndicator::showFor(*this);
    // Snapshots the screen's on-show state, so a late success closes the screen only if it has
    // stayed on show since this point.
    asked_ = ScreenOnShow(*this);
    request->startAsynchronous();
}

void XSModifyPasswordViewController::requestFinished(net::HttpRequest& finished) {
    // A reply from a request that is no longer the current one is ignored.
    if (&finished != request.get()) return;
    request.reset();
    loading_.hide();
    if (finished.responseStatusCode() != 200) {
        XSUtility::prompt(kNetworkFailure);
        return;
    }
    auto body = Json::toJSONObject(finished.responseData());
    // A body that is missing, unparsable or not an object becomes an empty object. That gives
    // msgcode 0 and no message, so the network-failure toast is shown.
    const core::Value reply = body && body->is_object() ? std::move(*body) : core::Value::object();

    auto& center = XSDataCenter::getInstance();
    const auto session = core::member(reply, "sessionId");
    if (session != nullptr && !session->is_null()) {
        const std::string sessionId = core::description(*session);
        // An empty session id ends the handling and leaves the session as it was.
        if (sessionId.empty()) return;
        center.sessionId = sessionId;
    }
    // Without a session id in the reply the session keeps its own.

    const auto* code = core::member(reply, "msgcode");
    // A reply without msgcode counts as 0 and falls through to the message branch.
    const int msgcode = code ? core::intValue(*code) : 0;
    if (msgcode == 1) {
        XSUtility::prompt("密码修改成功");
        // The stored record is updated only when a user record exists.
        if (const auto& record = center.userInfo) {
            record->password = requestedPassword_;
            record->saveUserInfo();
        }
        // The automatic sign-in signs in with this password from now on.
        StoredCredentials::setPassword(requestedPassword_);
        if (asked_.stillOnShow()) pop();
    } else if (msgcode == kWrongPasswordCode) {
        XSUtility::prompt("密码错误");
    } else {
        const auto message = core::stringMember(reply, "message");
        XSUtility::prompt(message && !message->empty() ? *message : std::string(kNetworkFailure));
    }
}

void XSModifyPasswordViewController::requestFailed(net::HttpRequest& failed) {
    if (&failed != request.get()) return;
    // Clearing `request` here makes a later callback for the same request fail the identity check.
    request.reset();
    XSUtility::prompt(kNetworkFailure);
    loading_.hide();
}

void XSModifyPasswordViewController::cancelRequest() {
    if (!request) return;
    request->clearDelegatesAndCancel();
    request.reset();
}

void XSModifyPasswordViewController::pop() {
    // The notification is posted before the dismissal, while the screen is still presented.
    postNotificationForBackButtonClicked();
    dismissViewControllerAnimated(false);
}

void XSModifyPasswordViewController::cancelInput() {
    if (form_) form_->cancelInput();
}

std::weak_ptr<XSModifyPasswordViewController> XSModifyPasswordViewController::weakSelf() {
    // shared_from_this requires the screen to be owned by a shared_ptr. Otherwise it throws
    // std::bad_weak_ptr.
    return std::static_pointer_cast<XSModifyPasswordViewController>(shared_from_this());
}
