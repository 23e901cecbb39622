// Sample screens of the SDK's launcher and of its sign-in screen with the saved-passport drop-down
// open.
#include <memory>

#include "platform/ui/ViewController.h"
#include "sdk/account/KVRPLauncherViewController.h"
#include "sdk/account/LoginViewController.h"
#include "sdk/core/PassPortList.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

// A host app's window, on which the SDK's screen lies.
std::shared_ptr<ui::Window> hostWindow() { return snapshots::windowShowing(std::make_shared<ui::ViewController>()); }

const snapshots::Registration kLauncher{"sdk_launcher", [] {
    auto window = hostWindow();
    KVRPLauncherViewController::showInWindow();
    window->layoutIfNeeded();
    return window;
}};

const snapshots::Registration kSignInDropDown{"sdk_login_dropdown", [] {
    PassPortList::store({{.account = "quoll01", .password = "secret1", .fast = "0"},
                         {.account = "13800138000", .password = "secret2", .fast = "0"},
                         {.account = "kavon_player", .password = "secret3", .fast = "0"}});
    auto window = hostWindow();
    const auto screen = LoginViewController::showInWindow();
    screen->dropDownButtonAction();
    window->layoutIfNeeded();
    return window;
}};

}  // namespace
