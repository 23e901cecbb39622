/*
 * Runs the forgot-password screen. viewDidLoad lays out a four-row PassportForm and a send-code
 * button, and wires taps to takeVerificationCode, doModify and pop. Each request goes through
 * start, which routes completion and failure back through weak references into requestFinished or
 * requestFailed, where the request's tag picks the handling. A successful SMS send starts a
 * repeating one-second timer that counts second down on the disabled send-code button and
 * re-enables it after zero. All requests share the loading_ indicator and the asked_ snapshot, so
 * only the latest request's snapshot counts.
 */
#include "account/passport/XSForgetPasswordViewController.h"

#include <string>

#include "account/passport/AccountSecurityApi.h"
#include "common/session/XSDataCenter.h"
#include "common/session/XSUserInfo.h"
#include "common/util/XSUtility.h"
#include "platform/net/FormRequest.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr const char* kIconAccount = "QZUserSDKBundle.bundle/Contents/Resources/宙卡账号－icon";
constexpr const char* kIconCode = "QZUserSDKBundle.bundle/Contents/Resources/验证码－icon";
constexpr const char* kIconPassword = "QZUserSDKBundle.bundle/Contents/Resources/密码－icon";
constexpr const char* kSendCodeBackground = "QZUserSDKBundle.bundle/Contents/Resources/发送验证码－底";
constexpr const char* kNetworkFailure = "网络异常，请稍后再试";
// The send-code button's width and the gaps beside it.
constexpr double kSendCodeWidth = 107;
// Room the code field leaves on its right for the send-code button: 107 + 8 = 115 points.
constexpr double kSendCodeRoom = kSendCodeWidth + 8;

// The countdown title, e.g. 120 gives the title that starts with "120".
std::string waitTitle(std::int32_t seconds) { return std::to_string(seconds) + "秒后再发送"; }

}  // namespace

XSForgetPasswordViewController::~XSForgetPasswordViewController() {
    // The run loop holds a scheduled timer; it must not tick for a screen that is gone.
    if (timer) timer->invalidate();
}

void XSForgetPasswordViewController::viewDidLoad() {
    XSBaseViewController::viewDidLoad();
    // Rows are given in the order of the Row enum, because field(row) looks fields up by that
    // position.
    form_ = PassportForm::build(view(), "忘记密码",
                                {
                                    {.icon = kIconAccount, .placeholder = "请输入宙卡帐号", .clearButtonWhileEditing = true},
                                    {.icon = kIconCode,
                                     .placeholder = "请输入验证码",
                                     .keyboardType = ui::KeyboardType::NumberPad,
                                     .trailingSpace = kSendCodeRoom},
                                    {.icon = kIconPassword, .placeholder = "请输入密码", .secureTextEntry = true},
                                    {.icon = kIconPassword, .placeholder = "请再次输入密码", .secureTextEntry = true},
                                });
    // Taps hold the screen weakly, so a tap after the screen is gone does nothing.
    const auto weak = weakSelf();

    const auto codeField = verificationCodeTextField();
    // Sits 4 points right of the code field and 8 below the code row's top, inside the room the
    // field leaves.
    auto sendCode = std::make_shared<ui::Button>(
        ui::Rect{codeField->frame().maxX() + 4, form_->rowTop(kCodeRow) + 8, kSendCodeWidth, 32});
    sendCode->setBackgroundImage(ui::Image::imageNamed(kSendCodeBackground), ui::ControlStateNormal);
    sendCode->setTitle("发送验证码", ui::ControlStateNormal);
    sendCode->setTitleColor(XSUtility::colorWith("#000000"), ui::ControlStateNormal);
    sendCode->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
    sendCode->addTarget([weak](ui::Control&) { if (auto screen = weak.lock()) screen->takeVerificationCode(); },
                        ui::ControlEventTouchUpInside);
    form_->bgImageView()->addSubview(sendCode);
    // Kept weakly; the form's background view holds the button.
    takeVerificationCodeButton_ = sendCode;

    // The form's back button is also stored in backButton, and a tap on it pops this screen.
    backButton = form_->backButton();
    form_->backButton()->addTarget([weak](ui::Control&) { if (auto screen = weak.lock()) screen->pop(); },
                                   ui::ControlEventTouchUpInside);
    form_->submitButton()->addTarget([weak](ui::Control&) { if (auto screen = weak.lock()) screen->doModify(); },
                                     ui::ControlEventTouchUpInside);
}

void XSForgetPasswordViewController::takeVerificationCode() {
    // Ends editing first so the field's text is final before it is read.
    cancelInput();
    const std::string passport = passportTextField()->text();
    // validateIsEmpty returning false rejects the passport before anything is sent.
    if (!XSUtility::validateIsEmpty(passport)) {
        XSUtility::prompt("无效的账号");
        return;
    }
    auto request = AccountSecurityApi::sendSmsCode(passport);
    // The indicator is stored before the request starts, so the reply's loading_.hide() finds it.
    loading_ = BlockingIndicator::showFor(*this);
    start(request);
}

void XSForgetPasswordViewController::doModify() {
    cancelInput();
    // On failure checkInput has already shown its toast.
    if (!checkInput()) return;
    // No blocking indicator for the reset; its reply hides the screen's own all the same.
    start(AccountSecurityApi::resetPassword(passportTextField()->text(), verificationCodeTextField()->text(),
                                            passwordTextField()->text()));
}

// Not called from anywhere in this file; it shows the indicator and starts the query the same way
// takeVerificationCode does.
void XSForgetPasswordViewController::checkAccount() {
    cancelInput();
    auto request = AccountSecurityApi::queryPassportMobile(passportTextField()->text());
    loading_ = BlockingIndicator::showFor(*this);
    start(request);
}

// Checks run in order and the first failure wins, e.g. an empty code with a valid passport shows
// only the code prompt. A password that fails validatePwdIsQuarified shows the data center's
// notice text instead of a fixed message.
bool XSForgetPasswordViewController::checkInput() {
    const std::string& passport = passportTextField()->text();
    const std::string& password = passwordTextField()->text();
    const char* failure = nullptr;
    if (!XSUtility::validateIsEmpty(passport)) {
        failure = "无效的账号";
    } else if (!XSUtility::validateIsEmpty(verificationCodeTextField()->text())) {
        failure = "请输入验证码";
    } else if (!XSUtility::validatePwdIsQuarified(password)) {
        XSUtility::prompt(XSDataCenter::getInstance().notice);
        return false;
    } else if (password == passport) {
        failure = "通行证与密码不能相同，请重新输入";
    } else if (password != passwordAgainTextField()->text()) {
        failure = "新密码输入不一致，请重新输入";
    }
    if (failure == nullptr) return true;
    XSUtility::prompt(failure);
    return false;
}

void XSForgetPasswordViewController::start(const std::shared_ptr<net::HttpRequest>& request) {
    const auto weak = weakSelf();
    // A reply that comes after the screen has gone (the reset runs without the blocking indicator)
    // is dropped.
    request->setCompletionBlock([weak](net::HttpRequest& finished) {
        if (auto screen = weak.lock()) screen->requestFinished(finished);
    });
    request->setFailedBlock([weak](net::HttpRequest& failed, const core::Error&) {
        if (auto screen = weak.lock()) screen->requestFailed(failed);
    });
    // Snapshot taken as this request starts; the reset reply later asks it whether the screen is
    // still on show.
    asked_ = ScreenOnShow(*this);
    request->startAsynchronous();
}

// Every reply hides the indicator first, including the reset, which never showed one. A reply that
// cannot be parsed counts as a network failure, and a server failure message is shown as it is
// before any tag is checked.
void XSForgetPasswordViewController::requestFinished(net::HttpRequest& request) {
    loading_.hide();
    const auto reply = AccountSecurityApi::reply(request);
    if (!reply) {
        XSUtility::prompt(kNetworkFailure);
        return;
    }
    if (const auto failure = AccountSecurityApi::failureMessage(*reply)) {
        XSUtility::prompt(*failure);
        return;
    }
    switch (request.tag()) {
        case AccountSecurityApi::kQueryPassportMobileTag: {
            const auto* bindState = core::member(*reply, "bindState");
            // A missing bindState or 0 means not bound. Otherwise the number goes into the current
            // user record only when one exists; a missing or null mobile becomes an empty string.
            if (bindState == nullptr || core::intValue(*bindState) == 0) {
                XSUtility::prompt("尚未绑定");
            } else if (const auto& record = XSDataCenter::getInstance().userInfo) {
                const auto* mobile = core::member(*reply, "mobile");
                record->mobile = mobile && !mobile->is_null() ? core::description(*mobile) : std::string();
            }
            break;
        }
        case AccountSecurityApi::kSendSmsCodeTag:
            XSUtility::prompt("验证码已发送成功");
            startCountdown();
            break;
        case AccountSecurityApi::kResetPasswordTag: {
            XSUtility::prompt("密码找回成功");
            // The passport and new password are saved as a new record through saveUserInfoIfExist.
            auto record = std::make_shared<XSUserInfo>();
            record->passport = passportTextField()->text();
            record->password = passwordTextField()->text();
            record->saveUserInfoIfExist();
            // Pops only if nothing else was pushed since the reset started.
            if (asked_.stillOnShow()) pop();
            break;
        }
        default:
            break;
    }
}

// A failed request shows no toast and only hides the indicator.
void XSForgetPasswordViewController::requestFailed(net::HttpRequest& /*request*/) { loading_.hide(); }

void XSForgetPasswordViewController::startCountdown() {
    // A second send restarts the wait instead of adding a second timer.
    stopCountdown();
    // With the wait of 120, the disabled title shows 120 right away.
    second = kResendWaitSeconds;
    if (auto button = takeVerificationCodeButton()) {
        button->setTitle(waitTitle(second), ui::ControlStateDisabled);
        button->setEnabled(false);
    }
    const auto weak = weakSelf();
    // Repeats every 1.0 s; if the screen is gone, the timer invalidates itself instead of ticking
    // on.
    timer = core::Timer::scheduledTimer(1.0, true, [weak](core::Timer& tick) {
        if (auto screen = weak.lock()) {
            screen->counttime();
        } else {
            tick.invalidate();
        }
    });
}

void XSForgetPasswordViewController::stopCountdown() {
    if (timer) timer->invalidate();
    timer.reset();
}

// Each tick lowers second by one and retitles the button. E.g. second 1 becomes 0 and shows 0, and
// the next tick sees 0, stops the timer and re-enables the button, so a 120-second wait lasts 121
// ticks.
void XSForgetPasswordViewController::counttime() {
    const auto button = takeVerificationCodeButton();
    if (second != 0) {
        --second;
        if (button) button->setTitle(waitTitle(second), ui::ControlStateDisabled);
        return;
    }
    stopCountdown();
    if (button) button->setEnabled(true);
}

void XSForgetPasswordViewController::cancelInput() {
    // Without a form there is nothing to end editing on.
    if (form_) form_->cancelInput();
}

void XSForgetPasswordViewController::pop() {
    // Without a navigation controller nothing happens.
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// shared_from_this only works when the screen is owned by a shared_ptr.
std::weak_ptr<XSForgetPasswordViewController> XSForgetPasswordViewController::weakSelf() {
    return std::static_pointer_cast<XSForgetPasswordViewController>(shared_from_this());
}
