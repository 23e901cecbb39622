// Sample screens of the passport's password forms: forgot password while the resend wait runs, and
// change password with the new password being typed.
#include <memory>

#include "account/passport/XSForgetPasswordViewController.h"
#include "account/passport/XSModifyPasswordViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Touches.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

// The screen in a navigation container whose bar is hidden, as the passport screens are shown.
template <class Screen>
std::shared_ptr<ui::Window> passportWindow(std::shared_ptr<Screen>& screen) {
    screen = std::make_shared<Screen>();
    auto stack = std::make_shared<ui::NavigationController>(screen);
    stack->setNavigationBarHidden(true);
    return snapshots::windowShowing(stack);
}

const snapshots::Registration kForgetPassword{"passport_forget_password", [] {
    std::shared_ptr<XSForgetPasswordViewController> screen;
    auto window = passportWindow(screen);
    ui::Touches::typeText(screen->passportTextField(), "17088886666");
    ui::Touches::typeText(screen->verificationCodeTextField(), "482913");
    screen->cancelInput();
    // As a second after the code was sent.
    const auto send = screen->takeVerificationCodeButton();
    send->setTitle("119秒后再发送", ui::ControlStateDisabled);
    send->setEnabled(false);
    window->layoutIfNeeded();
    return window;
}};

const snapshots::Registration kModifyPassword{"passport_modify_password", [] {
    std::shared_ptr<XSModifyPasswordViewController> screen;
    auto window = passportWindow(screen);
    ui::Touches::typeText(screen->nowPasswordTextField(), "demo2026");
    ui::Touches::typeText(screen->newPasswordTextField(), "vorn2027");
    window->layoutIfNeeded();
    return window;
}};

}  // namespace
