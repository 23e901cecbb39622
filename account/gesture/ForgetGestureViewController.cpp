/*
 * Lets a subscriber who forgot the gesture prove the account password and then set a new pattern.
 * The registered nib builder lays out a prompt, a secure password field and a submit button, and
 * hands the field and the button to the owning controller. viewDidLoad ties the button's enabled
 * state to the field's text. didPressVerify posts the password's MD5 digest, with one request and
 * one blocking indicator at a time. A reply with code 0 restores the user's gesture tries and
 * opens the setting screen.
 */
#include "account/gesture/ForgetGestureViewController.h"

#include "account/gesture/GestureSettingViewController.h"
#include "account/gesture/GestureTryLimit.h"
#include "account/gesture/LockScreenParts.h"
#include "account/passport/LoginViewModel.h"
#include "common/net/HTTPLogicDataBuilder.h"
#include "common/session/StoredCredentials.h"
#include "common/ui/HUD.h"
#include "common/ui/ScreenOnShow.h"
#include "common/util/GToolUtil.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

namespace {

// Frames are fixed in points, with widths taken from the main screen; for example, the field and
// the button are 345 wide on a 375-wide screen. Outlets and the submit action are wired only when
// the owner is a ForgetGestureViewController.
std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    const double width = ui::Screen::mainScreen().bounds().width();
    auto root = LockScreenParts::rootView();
    root->setBackgroundColor(ui::Color::rgb255(242, 242, 242));

    auto prompt = std::make_shared<ui::Label>(ui::Rect{15, 20, width - 30, 20});
    prompt->setText("请输入登录密码，验证后重新设置手势密码");
    prompt->setFont(ui::Font::systemFontOfSize(14));
    prompt->setTextColor(LockScreenParts::linkColor());
    root->addSubview(prompt);

    auto row = std::make_shared<ui::View>(ui::Rect{0, 50, width, 46});
    row->setBackgroundColor(ui::Color::whiteColor());
    auto field = std::make_shared<ui::TextField>(ui::Rect{15, 0, width - 30, 46});
    field->placeholder = "登录密码";
    field->secureTextEntry = true;
    row->addSubview(field);
    root->addSubview(row);

    auto submit = std::make_shared<ui::Button>(ui::Rect{15, 126, width - 30, 44});
    submit->setTitle("提交", ui::ControlStateNormal);
    submit->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    submit->setBackgroundColor(ui::Color::rgb255(226, 25, 50));
    submit->layer().cornerRadius = 4;
    root->addSubview(submit);

    if (auto screenOwner = std::dynamic_pointer_cast<ForgetGestureViewController>(owner)) {
        screenOwner->passwordTextField = field;
        screenOwner->submitButton = submit;
        field->delegate = std::static_pointer_cast<ui::TextFieldDelegate>(screenOwner);
        LockScreenParts::connect(submit, screenOwner, &ForgetGestureViewController::didPressVerify);
    }
    return {root};
}

}  // namespace

ForgetGestureViewController::ForgetGestureViewController() : ui::ViewController(kNibName) {
    // The builder is registered once per process, and later instances find it already there.
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
}

ForgetGestureViewController::~ForgetGestureViewController() {
    if (request_) request_->cancel();
}

void ForgetGestureViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("忘记手势密码");
    bindSubmitButton();
}

void ForgetGestureViewController::bindSubmitButton() {
    // Without outlets, as with a nib not built through this class, the button is left as built.
    if (!passwordTextField || !submitButton) return;
    // Captured weakly because the field keeps this closure, so strong captures would tie the field
    // and the button to each other.
    const auto update = [field = std::weak_ptr(passwordTextField), button = std::weak_ptr(submitButton)] {
        const auto text = field.lock();
        const auto submit = button.lock();
        if (!text || !submit) return;
        submit->setEnabled(!text->text().empty());
        submit->setAlpha(submit->isEnabled() ? 1.0 : 0.5);
    };
    passwordTextField->addTarget([update](ui::Control&) { update(); }, ui::ControlEventEditingChanged);
    // Runs once now, so an empty field starts with the button disabled at half alpha.
    update();
}

void ForgetGestureViewController::didPressVerify() {
    if (!passwordTextField || passwordTextField->text().empty()) return;
    verifying_ = BlockingIndicator::showFor(*this);
    const core::Value fields{{"password", GToolUtil::md5(passwordTextField->text())}};
    const std::weak_ptr<ForgetGestureViewController> weak =
        std::static_pointer_cast<ForgetGestureViewController>(shared_from_this());
    // Only one validation is kept in request_, and an earlier one is cancelled before the new one
    // replaces it.
    if (request_) request_->cancel();
    request_ = HTTPLogicDataBuilder::requestWithData(
        fields, HTTPLogicDataBuilder::baseURL() + kValidatePath, HTTPLogicDataBuilder::methodPost,
        [weak, asked = ScreenOnShow(*this)](std::optional<core::Value> reply) {
            // The closure holds the screen weakly, so a reply that arrives after the screen is
            // destroyed is dropped.
            const auto self = weak.lock();
            if (!self) return;
            self->verifying_.hide();
            self->request_.reset();
            // No reply only clears the indicator and request_; no message is shown.
            if (!reply) return;
            // A reply that does not say "code" 0 proves nothing.
            const core::Value* code = core::member(*reply, "code");
            // A missing, null or non-zero code counts as a refusal. For example, code 1 shows the
            // refusal message taken from the reply and changes nothing.
            if (code == nullptr || code->is_null() || core::intValue(*code) != 0) {
                HUD::showToast(LoginViewModel::refusalMessage(*reply));
                return;
            }
            GestureTryLimit::restore(StoredCredentials::userName().value_or(""));
            // Tries are restored even if the screen has left, but navigation happens only while it
            // is still on show.
            if (asked.stillOnShow()) self->openGestureSetting();
        });
}

// Pops back to a setting screen already on the stack after switching it to style 2, or else pushes
// a new one. Without a navigation controller nothing happens.
void ForgetGestureViewController::openGestureSetting() {
    const auto stack = navigationController();
    if (!stack) return;
    for (const auto& screen : stack->viewControllers()) {
        if (auto setting = std::dynamic_pointer_cast<GestureSettingViewController>(screen)) {
            setting->style = GestureView::kStyleInitialization;
            stack->popToViewController(setting, true);
            return;
        }
    }
    auto setting = std::make_shared<GestureSettingViewController>();
    setting->style = GestureView::kStyleInitialization;
    stack->pushViewController(setting, true);
}

// Return only dismisses the keyboard and does not submit.
bool ForgetGestureViewController::textFieldShouldReturn(ui::TextField& textField) {
    textField.resignFirstResponder();
    return true;
}
