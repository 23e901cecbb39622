/*
 * Takes a passport through a password reset in three requests. testingPassPort asks which mobile
 * is bound to it, boundMobileFinished then asks for a reset code, and finishButtonAction checks
 * the fields before posting the reset. Every reply comes back through send and requestFinished,
 * which routes on httpFlag_, the flag of the latest send. buildNib builds the view in code and
 * fills the outlets; countdown_ is created in viewDidLoad, so the request callbacks that use it
 * need the view loaded first.
 */
#include "sdk/account/FindPWDViewController.h"

#include "platform/core/Utf8.h"
#include "platform/net/FormRequest.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "sdk/account/AccountFormParts.h"
#include "sdk/account/AccountScreens.h"
#include "sdk/account/AuthCountdown.h"
#include "sdk/account/LoginViewController.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/MyToast.h"
#include "sdk/core/QuollUtil.h"
#include "sdk/signin/PerchmartRequest.h"

namespace {

using Screen = FindPWDViewController;

// Shared by the code button built in buildNib and the countdown made in viewDidLoad, so both start
// from the same title.
constexpr const char* kIdleCodeTitle = "获取验证码";

// A title bar with back, then the passport, the code with its button, the new password and finish.
std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    // Frames follow the main screen's width at build time. On a 375-point screen the code field is
    // 225 wide and its button starts at x 255.
    const ui::Rect screenBounds = ui::Screen::mainScreen().bounds();
    const double width = screenBounds.width();
    auto root = std::make_shared<ui::View>(screenBounds);
    root->setBackgroundColor(ui::Color::rgb255(242, 242, 242));
    AccountFormParts::titleBar(*root);
    auto title = std::make_shared<ui::Label>(ui::Rect{60, 20, width - 120, 44});
    title->setText("找回密码");
    title->setTextColor(ui::Color::whiteColor());
    title->setFont(ui::Font::boldSystemFontOfSize(18));
    title->textAlignment = ui::TextAlignment::Center;
    root->addSubview(title);
    auto back = AccountFormParts::backButton(*root);

    // Rows are 56 apart (44 tall plus a 12-point gap). The finish button sits 68 below the
    // password row.
    const double top = AccountFormParts::kBarHeight + 20;
    auto passport = AccountFormParts::fieldRow(*root, {20, top, width - 40, 44}, "请输入袋鼬通行证");
    auto code = AccountFormParts::fieldRow(*root, {20, top + 56, width - 150, 44}, "短信验证码");
    code.field->keyboardType = ui::KeyboardType::NumberPad;
    auto authButton = AccountFormParts::codeButton(*root, {width - 120, top + 56, 100, 44}, kIdleCodeTitle);
    auto password = AccountFormParts::fieldRow(*root, {20, top + 112, width - 40, 44}, "请设置新密码(至少6位)");
    password.field->secureTextEntry = true;
    auto finish = AccountFormParts::confirmButton(*root, {20, top + 180, width - 40, 44}, "完成");

    // When the owner is not this screen type, the views are still built but no outlets or actions
    // are set.
    if (auto screen = std::dynamic_pointer_cast<Screen>(owner)) {
        screen->titleLable = title;
        screen->gobackButton = back;
        screen->passportTF = passport.field;
        screen->passportImageView = passport.frame;
        screen->passportIocnImageView = passport.icon;
        screen->authTF = code.field;
        screen->authImageView = code.frame;
        screen->authIconImageView = code.icon;
        screen->authButton = authButton;
        screen->passwordTF = password.field;
        screen->passwordImageView = password.frame;
        screen->passwordIconImageView = password.icon;
        screen->finishButton = finish;
        AccountFormParts::connect(*back, screen, &Screen::gobackAction);
        AccountFormParts::connect(*authButton, screen, &Screen::authButtonAction);
        AccountFormParts::connect(*finish, screen, &Screen::finishButtonAction);
    }
    return {root};
}

// Shows the reply's "message" text, or an empty toast when the reply has none.
void toastText(const core::Value& reply) { MyToast::showWithText(CMQuollUtil::textIn(reply, "message").value_or("")); }

// A missing outlet reads as empty text, so the checks below treat it like a blank field.
std::string textOf(const std::shared_ptr<ui::TextField>& field) { return field ? field->text() : ""; }

}  // namespace

std::shared_ptr<FindPWDViewController> FindPWDViewController::showInWindow() { return showOn(nullptr); }

std::shared_ptr<FindPWDViewController> FindPWDViewController::showOver(const std::shared_ptr<ui::View>& view) {
    // Without a view to lie on, nothing is shown (the key window is the sign-in screen's place).
    return view ? showOn(view) : nullptr;
}

std::shared_ptr<FindPWDViewController> FindPWDViewController::showOn(const std::shared_ptr<ui::View>& parent) {
    auto screen = std::make_shared<FindPWDViewController>();
    AccountScreens::show(screen, parent);
    return screen;
}

// The builder is registered only once under kNibName; later instances reuse it.
FindPWDViewController::FindPWDViewController() : ui::ViewController(kNibName) {
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
}

// Reads 0 before viewDidLoad has made the countdown.
int FindPWDViewController::authtimes() const { return countdown_ ? countdown_->remaining() : 0; }

void FindPWDViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setFrame(ui::Screen::mainScreen().bounds());
    countdown_ = std::make_shared<AuthCountdown>(authButton, kIdleCodeTitle, 0);
    // shared_from_this needs the screen to be owned by a shared_ptr, as showOn's make_shared
    // provides.
    const auto delegate = std::static_pointer_cast<FindPWDViewController>(shared_from_this());
    // This screen becomes the delegate of the three framed fields, so the editing callbacks below
    // receive their begin and end events.
    AccountFormParts::prepareFields(framedFields(), delegate);
    // Null-checked because the outlet is only set when buildNib saw this screen as its owner.
    if (passportIocnImageView) passportIocnImageView->setImage(QuollUtil::imagesNamedFromCustomBundle("login_ppt_icon.png"));
}

// Asking for the code: the bound mobile, then the code sent to it

void FindPWDViewController::authButtonAction() {
    endEditing();
    testingPassPort();
}

void FindPWDViewController::testingPassPort() {
    const std::string passport = textOf(passportTF);
    // An empty passport stops here with a toast: no request is sent and no loading indicator
    // starts.
    if (passport.empty()) return MyToast::showWithText("请输入袋鼬通行证");
    // The loading indicator started next is stopped by requestFinished or requestFailed, whichever
    // runs.
    send(PerchmartRequest::boundMobileRequest(passport), kBoundMobile);
    QuollUtil::startLoading(view());
}

void FindPWDViewController::boundMobileFinished(const core::Value& reply) {
    // Only a stated 0 means unbound: a reply without the state (no JSON at all, among others)
    // is a refusal.
    const int bindState = core::member(reply, "bindState") ? CMQuollUtil::numberIn(reply, "bindState") : -1;
    // A bound account chains straight into the code request. requestFinished has already stopped
    // the loading indicator, so this second request runs without one.
    if (bindState == 1) {
        // Stays empty when the reply has no "mobile". The later toast then shows only its prefix.
        phoneNumber_ = CMQuollUtil::textIn(reply, "mobile");
        return getAuthNumber();
    }
    if (bindState == 0) return MyToast::showWithText("此账号未绑定手机");
    // Any other state, such as 2 or the -1 of a missing field, shows the service's message.
    toastText(reply);
}

// The passport is read from the field again at this point.
void FindPWDViewController::getAuthNumber() { send(PerchmartRequest::resetCodeRequest(textOf(passportTF)), kResetCode); }

void FindPWDViewController::resetCodeFinished(const core::Value& reply) {
    // Only code 1 counts as sent. Any other value shows the message and leaves the countdown idle.
    if (CMQuollUtil::numberIn(reply, "code") != 1) return toastText(reply);
    MyToast::showWithText("已发送验证码至" + phoneNumber_.value_or(""));
    countdown_->start();
}

// Resetting

bool FindPWDViewController::validatePwdIsQuarified(const std::string& password) {
    // Counts UTF-16 units, not bytes. Six Chinese characters (18 UTF-8 bytes) pass, and any length
    // of 5 or less fails.
    if (core::Utf8::utf16Length(password) <= 5) {
        MyToast::showWithText("密码不能少于6位数");
        return false;
    }
    // Only the ASCII space is refused.
    if (password.find(' ') != std::string::npos) {
        MyToast::showWithText("不能使用空格作为密码");
        return false;
    }
    return true;
}

void FindPWDViewController::finishButtonAction() {
    endEditing();
    // The checks run in order: passport, code, then password. Only the first empty field is
    // toasted.
    if (textOf(passportTF).empty()) return MyToast::showWithText("未获取到袋鼬通行证");
    if (textOf(authTF).empty()) return MyToast::showWithText("验证码不能为空");
    if (textOf(passwordTF).empty()) return MyToast::showWithText("新密码不能为空");
    // Runs after the emptiness check, so an empty password gets its own toast rather than the
    // length one.
    if (!validatePwdIsQuarified(textOf(passwordTF))) return;
    reSetPwd();
}

void FindPWDViewController::reSetPwd() {
    send(PerchmartRequest::passwordResetRequest(textOf(passportTF), textOf(authTF), textOf(passwordTF)), kPasswordReset);
    QuollUtil::startLoading(view());
}

void FindPWDViewController::passwordResetFinished(const core::Value& reply) {
    // Reset on every reset reply, success or not, so a new code can be asked for at once.
    countdown_->reset();
    if (CMQuollUtil::numberIn(reply, "code") != 1) return toastText(reply);
    // Opens the sign-in screen filled in and closes this one. The service's message is then
    // toasted over it.
    gotoLoginView();
    toastText(reply);
}

void FindPWDViewController::gotoLoginView() {
    // The fields are copied before this screen closes.
    const std::string passport = textOf(passportTF);
    const std::string password = textOf(passwordTF);
    // May return null, hence the checks on login.
    auto login = LoginViewController::showInWindow();
    if (login && login->passwordTextF) login->passwordTextF->setText(password);
    if (login && login->userNameTextf) login->userNameTextf->setText(passport);
    close();
}

// Requests

void FindPWDViewController::send(const std::shared_ptr<net::HttpRequest>& request, int flag) {
    // Set before sending. A newer send drops the older request, so a reply is always routed by its
    // own flag.
    httpFlag_ = flag;
    const auto self = std::static_pointer_cast<FindPWDViewController>(shared_from_this());
    request_.send(request, self, &FindPWDViewController::requestFinished, &FindPWDViewController::requestFailed);
}

void FindPWDViewController::requestFinished(const core::Value& reply) {
    // Stopped before routing for every reply.
    QuollUtil::stopLoading(view());
    switch (httpFlag_) {
        case kBoundMobile: return boundMobileFinished(reply);
        case kResetCode: return resetCodeFinished(reply);
        case kPasswordReset: return passwordResetFinished(reply);
        // Reached with flag 0, before any send.
        default: return;
    }
}

void FindPWDViewController::requestFailed() {
    MyToast::showWithText("网络连接错误");
    // The countdown is reset on any failure, including that of the bound-mobile request.
    countdown_->reset();
    QuollUtil::stopLoading(view());
}

// Leaving

void FindPWDViewController::gobackAction() {
    // buildNib sets a different title, so only a caller that changes titleLable's text gets the
    // close-only path. Without a title outlet, back opens the sign-in screen.
    if (!titleLable || titleLable->text() != kChangePasswordTitle) LoginViewController::showInWindow();
    close();
}

void FindPWDViewController::close() {
    // The request is cancelled first, so no reply arrives after the view is removed.
    request_.cancel();
    if (countdown_) countdown_->reset();
    AccountScreens::close(*this);
}

// Editing

std::vector<AccountFormParts::FramedField> FindPWDViewController::framedFields() const {
    // Pairs each field with its frame and the icon name used for it.
    return {
        {passportTF, passportImageView, "quoll_phoneNumber_icon"},
        {authTF, authImageView, "quoll_auth_icon"},
        {passwordTF, passwordImageView, "quoll_password_icon"},
    };
}

void FindPWDViewController::endEditing() { AccountFormParts::endEditing(framedFields()); }

void FindPWDViewController::touchesBegan(const std::vector<ui::Touch>& /*touches*/) { endEditing(); }

void FindPWDViewController::textFieldDidBeginEditing(ui::TextField& field) {
    // Uses showEditing's default widening; the registration screen passes its own.
    AccountFormParts::showEditing(framedFields(), field, true);
}

void FindPWDViewController::textFieldDidEndEditing(ui::TextField& field) {
    AccountFormParts::showEditing(framedFields(), field, false);
}
