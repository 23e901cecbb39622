// Sample screens of the SDK's registration (its first page with the number the launcher found, and
// its second page with the code and the password) and of its find-password screen as the entry
// class opens it.
#include <memory>

#include "platform/ui/ViewController.h"
#include "sdk/account/FindPWDViewController.h"
#include "sdk/account/KVRPGRegisterViewController.h"
#include "sdk/core/KVRPToolConstants.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

// A host app's window, on which the SDK's screen lies.
std::shared_ptr<ui::Window> hostWindow() { return snapshots::windowShowing(std::make_shared<ui::ViewController>()); }

const snapshots::Registration kRegisterMobile{"sdk_register_mobile", [] {
    KVRPToolConstants::getInstance().userInfo.phoneNo = "13800138000";
    auto window = hostWindow();
    const auto screen = KVRPGRegisterViewController::showInWindow();
    screen->passportTxt->setText("13800138000");
    window->layoutIfNeeded();
    return window;
}};

const snapshots::Registration kRegisterCode{"sdk_register_code", [] {
    auto window = hostWindow();
    const auto screen = KVRPGRegisterViewController::showInWindow();
    // As a sent code leaves it.
    screen->passportTxt->setText("13800138000");
    screen->firstView->setHidden(true);
    screen->titleButton->setTitle("袋鼬通行证注册", ui::ControlStateNormal);
    screen->pwdTxt->setText("4321");
    screen->rePwdTxt->setText("secret7");
    window->layoutIfNeeded();
    return window;
}};

const snapshots::Registration kFindPassword{"sdk_find_password", [] {
    KVRPToolConstants::getInstance().userInfo.passport = "quoll01";
    auto window = hostWindow();
    const auto screen = FindPWDViewController::showInWindow();
    screen->passportTF->setText("quoll01");
    screen->titleLable->setText(FindPWDViewController::kChangePasswordTitle);
    window->layoutIfNeeded();
    return window;
}};

}  // namespace
