/*
 * Runs a two-page registration by mobile number. The first page checks for an 11-character number
 * and asks for a code; a confirmed code hides that page to reveal the code, password and terms
 * controls beneath it. Registration sends the number, code and password. A success opens the
 * sign-in screen filled in and closes this one. Both requests go through send, which records
 * httpFlag_ so requestFinished can route the one reply. The register button is disabled while
 * registering, then re-enabled from the terms box's lock state when a reply or failure arrives.
 */
#include "sdk/account/KVRPGRegisterViewController.h"

#include "platform/core/Settings.h"
#include "platform/core/Utf8.h"
#include "platform/net/FormRequest.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/web/WebView.h"
#include "sdk/account/AccountFormParts.h"
#include "sdk/account/AccountScreens.h"
#include "sdk/account/AuthCountdown.h"
#include "sdk/account/LockBtn.h"
#include "sdk/account/LoginViewController.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/MyToast.h"
#include "sdk/core/QuollUtil.h"
#include "sdk/signin/PerchmartRequest.h"

namespace {

using Screen = KVRPGRegisterViewController;

constexpr const char* kFirstPageTitle = "验证手机号码";
constexpr const char* kSecondPageTitle = "袋鼬通行证注册";
constexpr const char* kResendTitle = "重发验证码";
// The msgcode for which registrationFinished shows its own prompt to get a new code instead of the
// service's message.
constexpr int kStaleCode = 54069;
// How far an edited field's frame grows on each side.
constexpr double kEditingWiden = 2;
// Shared by the root and the covering first page, so the cover is seamless.
constexpr ui::Color kPageColour = ui::Color::rgb255(242, 242, 242);

// Adds the label to its parent; callers may ignore the returned pointer.
std::shared_ptr<ui::Label> label(ui::View& parent, ui::Rect frame, const std::string& text, double size, ui::Color colour) {
    auto view = std::make_shared<ui::Label>(frame);
    view->setText(text);
    view->setFont(ui::Font::systemFontOfSize(size));
    view->setTextColor(colour);
    parent.addSubview(view);
    return view;
}

// Two pages in one view: the second (code, password, terms, register) lies on the root; the first
// (mobile number, ask for the code) covers it until it is hidden. The register button is both
// `startButton` (the terms check box enables it) and `registerBtn` (disabled while registering).
std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    // On a 375-point screen the code field is 225 wide and the password row 335. The show button
    // at x 311 lies inside that row, and its y offset of 63 centres a 30-tall button in a 44-tall
    // row (7 + 30 + 7).
    const ui::Rect screenBounds = ui::Screen::mainScreen().bounds();
    const double width = screenBounds.width();
    auto root = std::make_shared<ui::View>(screenBounds);
    root->setBackgroundColor(kPageColour);
    auto bar = AccountFormParts::titleBar(*root);
    auto title = std::make_shared<ui::Button>(ui::Rect{60, 20, width - 120, 44});
    title->setTitle(kFirstPageTitle, ui::ControlStateNormal);
    title->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    title->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(18));
    root->addSubview(title);
    auto back = AccountFormParts::backButton(*root);

    const double top = AccountFormParts::kBarHeight + 20;
    auto code = AccountFormParts::fieldRow(*root, {20, top, width - 150, 44}, "短信验证码");
    code.field->keyboardType = ui::KeyboardType::NumberPad;
    auto authButton = AccountFormParts::codeButton(*root, {width - 120, top, 100, 44}, kResendTitle);
    auto password = AccountFormParts::fieldRow(*root, {20, top + 56, width - 40, 44}, "请设置登录密码");
    password.field->secureTextEntry = true;
    auto showPassword = std::make_shared<LockBtn>(ui::Rect{width - 64, top + 63, 40, 30});
    showPassword->setTitle("显示", ui::ControlStateNormal);
    showPassword->setTitleColor(ui::Color::rgb255(153, 153, 153), ui::ControlStateNormal);
    showPassword->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
    root->addSubview(showPassword);
    // Without the bundle's pair of images the box shows its tick as text.
    auto checkBox = std::make_shared<LockBtn>(ui::Rect{20, top + 117, 20, 20});
    checkBox->setTitle("✓", ui::ControlStateSelected);
    checkBox->setTitleColor(ui::Color::rgb255(22, 142, 224), ui::ControlStateSelected);
    // The border keeps the box visible while it is unticked.
    checkBox->layer().borderWidth = 1;
    checkBox->layer().borderColor = ui::Color::rgb255(153, 153, 153);
    checkBox->layer().cornerRadius = 2;
    root->addSubview(checkBox);
    label(*root, {46, top + 112, 100, 30}, "我已阅读并同意", 13, ui::Color::rgb255(102, 102, 102));
    auto terms = std::make_shared<ui::Button>(ui::Rect{140, top + 112, 120, 30});
    terms->setTitle("《用户服务协议》", ui::ControlStateNormal);
    terms->setTitleColor(ui::Color::rgb255(22, 142, 224), ui::ControlStateNormal);
    terms->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
    root->addSubview(terms);
    auto registerButton = AccountFormParts::confirmButton(*root, {20, top + 156, width - 40, 44}, "注册");

    // Added after the second-page controls, so it lies above them and covers them below the bar.
    auto firstPage = std::make_shared<ui::View>(
        ui::Rect{0, AccountFormParts::kBarHeight, width, screenBounds.height() - AccountFormParts::kBarHeight});
    firstPage->setBackgroundColor(kPageColour);
    root->addSubview(firstPage);
    // Left blank here; viewDidLoad fills it from the stored user phone number.
    auto phoneNo = label(*firstPage, {20, 10, width - 40, 20}, "", 13, ui::Color::rgb255(102, 102, 102));
    auto mobile = AccountFormParts::fieldRow(*firstPage, {20, 36, width - 40, 44}, "请输入手机号码");
    mobile.field->keyboardType = ui::KeyboardType::PhonePad;
    auto next = AccountFormParts::confirmButton(*firstPage, {20, 100, width - 40, 44}, "获取验证码");

    // Built without a frame; viewDidLoad hides it and places it. Added last, so it sits above the
    // first page.
    auto closeTerms = std::make_shared<ui::Button>();
    closeTerms->setTitle("关闭", ui::ControlStateNormal);
    closeTerms->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    closeTerms->setBackgroundColor(ui::Color::rgb255(22, 142, 224));
    root->addSubview(closeTerms);

    if (auto screen = std::dynamic_pointer_cast<Screen>(owner)) {
        screen->navBackGroundimage = bar;
        screen->titleButton = title;
        screen->gobackButton = back;
        screen->pwdTxt = code.field;
        screen->authImageView = code.frame;
        screen->authIconImageView = code.icon;
        screen->authButton = authButton;
        screen->rePwdTxt = password.field;
        screen->passwordImageView = password.frame;
        screen->passwordIconImageView = password.icon;
        screen->showPasswordButton = showPassword;
        screen->checkBox = checkBox;
        screen->startButton = registerButton;
        screen->registerBtn = registerButton;
        screen->firstView = firstPage;
        screen->phoneNoLab = phoneNo;
        screen->passportTxt = mobile.field;
        screen->passportImageView = mobile.frame;
        screen->passportIocnImageView = mobile.icon;
        screen->nextVIewButton = next;
        screen->closeTermButt = closeTerms;
        AccountFormParts::connect(*back, screen, &Screen::gobackAction);
        AccountFormParts::connect(*authButton, screen, &Screen::authButtonAction);
        AccountFormParts::connect(*showPassword, screen, &Screen::showPBAction);
        AccountFormParts::connect(*checkBox, screen, &Screen::clickCheckBox);
        AccountFormParts::connect(*terms, screen, &Screen::showTermButtAction);
        AccountFormParts::connect(*registerButton, screen, &Screen::clickCommonRegister);
        AccountFormParts::connect(*next, screen, &Screen::nextViewButtonAction);
        AccountFormParts::connect(*closeTerms, screen, &Screen::closeTermButtAction);
    }
    return {root};
}

// The shared user info held by KVRPToolConstants' instance.
KVRPUserInfo& user() { return KVRPToolConstants::getInstance().userInfo; }

void toastText(const core::Value& reply) { MyToast::showWithText(CMQuollUtil::textIn(reply, "message").value_or("")); }

}  // namespace

std::shared_ptr<KVRPGRegisterViewController> KVRPGRegisterViewController::showInWindow() {
    auto screen = std::make_shared<KVRPGRegisterViewController>();
    AccountScreens::show(screen);
    return screen;
}

KVRPGRegisterViewController::KVRPGRegisterViewController() : ui::ViewController(kNibName) {
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
}

// Reports the full kSeconds before viewDidLoad has made the countdown.
int KVRPGRegisterViewController::authtimes() const {
    return countdown_ ? countdown_->remaining() : AuthCountdown::kSeconds;
}

void KVRPGRegisterViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const ui::Rect screenBounds = ui::Screen::mainScreen().bounds();
    view()->setFrame(screenBounds);
    if (phoneNoLab) phoneNoLab->setText(user().phoneNo.value_or(""));
    // The resend button's countdown. It starts only once a code request is confirmed.
    countdown_ = std::make_shared<AuthCountdown>(authButton, kResendTitle, AuthCountdown::kSeconds);
    if (checkBox) {
        // The box begins ticked: its lock state starts true and is shown as selected.
        checkBox->initWithState(true, "bg_check");
        checkBox->setSelected(true);
    }
    if (showPasswordButton) showPasswordButton->initWithState(true, "quoll_icon_showPW");
    if (closeTermButt) {
        closeTermButt->setHidden(true);
        // A 34×30 button centred near the bottom. On a 375×667 screen it sits at x 172.5, y 637.
        closeTermButt->setFrame({screenBounds.width() / 2 - 15, screenBounds.height() - 30, 34, 30});
    }
    // shared_from_this needs a shared_ptr owner, which showInWindow's make_shared provides.
    const auto delegate = std::static_pointer_cast<KVRPGRegisterViewController>(shared_from_this());
    AccountFormParts::prepareFields(framedFields(), delegate);
    if (navBackGroundimage) navBackGroundimage->setImage(QuollUtil::imagesNamedFromCustomBundle("quoll_nav_bg.png"));
}

// Asking for a code

bool KVRPGRegisterViewController::checkPhoneNumber() {
    // On this screen passportTxt holds the mobile number.
    const std::string mobile = passportTxt ? passportTxt->text() : "";
    if (mobile.empty()) {
        MyToast::showWithText("请输入手机号");
        return false;
    }
    // Only the length counts: the service judges the number.
    if (core::Utf8::utf16Length(mobile) != 11) {
        // A 12-character number with a leading plus fails here.
        MyToast::showWithText("号码位数不正确");
        return false;
    }
    return true;
}

// Unlike authButtonAction, this does not end editing first.
void KVRPGRegisterViewController::nextViewButtonAction() { sendCodeRequest(); }

void KVRPGRegisterViewController::authButtonAction() {
    endEditing();
    sendCodeRequest();
}

void KVRPGRegisterViewController::sendCodeRequest() {
    if (!checkPhoneNumber()) return;
    QuollUtil::startLoading(view());
    // checkPhoneNumber fails when passportTxt is null, because its text counts as empty. The
    // dereference therefore only runs with the field present.
    send(PerchmartRequest::registerCodeRequest(passportTxt->text()), kRegisterCode);
}

void KVRPGRegisterViewController::codeRequestFinished(const core::Value& reply) {
    // Only msgcode 1 confirms. On any other value the first page stays up.
    if (CMQuollUtil::numberIn(reply, "msgcode") != 1) return toastText(reply);
    MyToast::showWithText("已发送验证码至您的手机");
    // A resend from the second page repeats these steps; hiding the already hidden page changes
    // nothing.
    countdown_->start();
    if (firstView) firstView->setHidden(true);
    if (titleButton) titleButton->setTitle(kSecondPageTitle, ui::ControlStateNormal);
}

// Registering

bool KVRPGRegisterViewController::checkPWd() {
    // The mobile is checked again because the request reads it from the hidden first page's field.
    if (!checkPhoneNumber()) return false;
    if (!pwdTxt || pwdTxt->text().empty()) {
        MyToast::showWithText("验证码不能为空");
        return false;
    }
    if (!rePwdTxt || rePwdTxt->text().empty()) {
        MyToast::showWithText("密码不能为空");
        return false;
    }
    return true;
}

void KVRPGRegisterViewController::clickCommonRegister() {
    endEditing();
    if (!checkPWd()) return;
    QuollUtil::startLoading(view());
    // checkPWd has proven all three fields present and non-empty.
    send(PerchmartRequest::registrationRequest(passportTxt->text(), pwdTxt->text(), rePwdTxt->text()), kRegistration);
    // Stays disabled until registrationFinished or requestFailed re-enables it.
    if (registerBtn) registerBtn->setEnabled(false);
}

void KVRPGRegisterViewController::registrationFinished(const core::Value& reply) {
    // A refused code or password may be typed again.
    enableRegisterButton();
    // 1 means registered, kStaleCode means an expired code, and anything else shows the service's
    // message.
    const int code = CMQuollUtil::numberIn(reply, "msgcode");
    if (code == 1) {
        gotoLoginView();
        return toastText(reply);
    }
    // The screen stays on the code step for a new code.
    if (code == kStaleCode) return MyToast::showWithText("验证码已失效，请从新获取");
    toastText(reply);
}

void KVRPGRegisterViewController::enableRegisterButton() {
    // Enabled when the box is ticked or there is no box outlet; an unticked box keeps it disabled.
    if (registerBtn) registerBtn->setEnabled(!checkBox || checkBox->isLock());
}

void KVRPGRegisterViewController::gotoLoginView() {
    // Read before the sign-in screen opens and this one closes.
    const std::string mobile = passportTxt ? passportTxt->text() : "";
    const std::string password = rePwdTxt ? rePwdTxt->text() : "";
    auto login = LoginViewController::showInWindow();
    // Closes this screen before filling the sign-in fields, which were already copied.
    gobackLauner();
    if (!login) return;
    if (login->passwordTextF) login->passwordTextF->setText(password);
    if (login->userNameTextf) login->userNameTextf->setText(mobile);
}

// Requests

void KVRPGRegisterViewController::send(const std::shared_ptr<net::HttpRequest>& request, int flag) {
    httpFlag_ = flag;
    const auto self = std::static_pointer_cast<KVRPGRegisterViewController>(shared_from_this());
    request_.send(request, self, &KVRPGRegisterViewController::requestFinished, &KVRPGRegisterViewController::requestFailed);
}

void KVRPGRegisterViewController::requestFinished(const core::Value& reply) {
    QuollUtil::stopLoading(view());
    // Any other flag, such as 0 before a send, is ignored.
    if (httpFlag_ == kRegisterCode) return codeRequestFinished(reply);
    if (httpFlag_ == kRegistration) registrationFinished(reply);
}

void KVRPGRegisterViewController::requestFailed() {
    // The toast is raised 20 points from the bottom.
    MyToast::showWithTextBottomOffset("网络连接超时!", 20);
    enableRegisterButton();
    QuollUtil::stopLoading(view());
}

// Other actions

void KVRPGRegisterViewController::gobackAction() {
    // Back from the first page leaves for the sign-in screen. From the second page it returns to
    // the first and resets the countdown, so a new code can be asked for.
    if (firstView && !firstView->isHidden()) {
        LoginViewController::showInWindow();
        return gobackLauner();
    }
    if (firstView) firstView->setHidden(false);
    if (titleButton) titleButton->setTitle(kFirstPageTitle, ui::ControlStateNormal);
    countdown_->reset();
}

void KVRPGRegisterViewController::gobackLauner() {
    // The request is cancelled first, so no reply reaches the screen after it closes.
    request_.cancel();
    if (countdown_) countdown_->reset();
    AccountScreens::close(*this);
}

void KVRPGRegisterViewController::clickCheckBox() {
    if (!checkBox) return;
    // The lock state is mirrored in the tick. Because startButton is the register button,
    // unticking disables registration.
    checkBox->changeLockState();
    checkBox->setSelected(checkBox->isLock());
    if (startButton) startButton->setEnabled(checkBox->isLock());
}

void KVRPGRegisterViewController::showPBAction() {
    if (showPasswordButton) showPasswordButton->changeLockState();
    if (!rePwdTxt) return;
    // Flips between hidden and plain text; setNeedsDisplay redraws the field.
    rePwdTxt->secureTextEntry = !rePwdTxt->secureTextEntry;
    rePwdTxt->setNeedsDisplay();
}

void KVRPGRegisterViewController::showTermButtAction() {
    // Removes any earlier terms view, so repeated taps do not stack web views.
    if (webView) webView->removeFromSuperview();
    const ui::Rect bounds = view()->bounds();
    // The view starts 20 points down and ends 30 above the screen's bottom, where the close button
    // sits. On a 667-point screen it spans 20 to 637, and the button spans 637 to 667.
    webView = std::make_shared<web::WebView>(
        ui::Rect{0, 20, bounds.width(), ui::Screen::mainScreen().bounds().height() - 50});
    view()->addSubview(webView);
    web::URLRequest terms;
    terms.URL = core::Settings::shared().text("sdk.storeHost") + "/activity/treaty.html";
    webView->loadRequest(terms);
    if (!closeTermButt) return;
    closeTermButt->setHidden(false);
    // The web view was added after the close button, so the button must be raised above it.
    view()->bringSubviewToFront(closeTermButt);
}

void KVRPGRegisterViewController::closeTermButtAction() {
    if (webView) webView->removeFromSuperview();
    // Dropped so the next showTermButtAction builds a fresh view.
    webView.reset();
    if (closeTermButt) closeTermButt->setHidden(true);
}

// Editing

std::vector<AccountFormParts::FramedField> KVRPGRegisterViewController::framedFields() const {
    return {
        {passportTxt, passportImageView, "quoll_phoneNumber_icon_B"},
        {pwdTxt, authImageView, "quoll_auth_icon_S"},
        {rePwdTxt, passwordImageView, "quoll_password_icon"},
    };
}

void KVRPGRegisterViewController::endEditing() { AccountFormParts::endEditing(framedFields()); }

void KVRPGRegisterViewController::touchesBegan(const std::vector<ui::Touch>& /*touches*/) { endEditing(); }

void KVRPGRegisterViewController::textFieldDidBeginEditing(ui::TextField& field) {
    // The edited field's frame grows by 2 on each side, so a 335-wide frame becomes 339.
    AccountFormParts::showEditing(framedFields(), field, true, kEditingWiden);
}

void KVRPGRegisterViewController::textFieldDidEndEditing(ui::TextField& field) {
    AccountFormParts::showEditing(framedFields(), field, false, kEditingWiden);
}
