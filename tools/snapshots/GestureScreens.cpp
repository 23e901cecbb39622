// Sample screens of the gesture lock: the set-up screen while the pattern is drawn the second time,
// the check screen after a wrong pattern, the forgotten-gesture screen with a password typed, and the
// password management screen with the lock on. Nothing is stored: the first entry lives in
// the screen, and the switch is turned on by hand as the stored state would turn it.
#include <memory>

#include "account/gesture/ForgetGestureViewController.h"
#include "account/gesture/GestureInputViewController.h"
#include "account/gesture/GestureLockTexts.h"
#include "account/gesture/GestureSettingViewController.h"
#include "account/gesture/ManagePasswordViewController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Touches.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

// The screen in a navigation controller with the app's red bar, nothing under the bar.
std::shared_ptr<ui::Window> windowWithStack(const std::shared_ptr<ui::ViewController>& screen) {
    screen->edgesForExtendedLayout = ui::RectEdgeNone;
    auto stack = std::make_shared<ui::NavigationController>(screen);
    stack->navigationBar()->barTintColor = ui::Color::rgb255(226, 25, 50);
    stack->navigationBar()->titleColor = ui::Color::whiteColor();
    return snapshots::windowShowing(stack);
}

const snapshots::Registration kGestureSettingDrawing{"gesture_setting_drawing", [] {
    auto setting = std::make_shared<GestureSettingViewController>();
    setting->style = GestureView::kStyleInitialization;
    auto window = windowWithStack(setting);
    window->layoutIfNeeded();
    const auto pad = setting->pad().gestureView;
    const auto centre = [&](int index) { return pad->buttonArray().at(index)->frame().center(); };
    // The first entry 0-3-4-5 is waiting for its repetition ...
    setting->tempPasswordString = "0345";
    setting->hintLabel->setText("再次输入以确认");
    // ... which has reached point 4, the finger on its way to point 5.
    ui::Touches::touchDown(pad, centre(0));
    for (const int index : {0, 3, 4}) ui::Touches::touchMove(pad, centre(index));
    const ui::Point towards5{(centre(4).x + centre(5).x) / 2, (centre(4).y + centre(5).y) / 2 + 8};
    ui::Touches::touchMove(pad, towards5);
    window->layoutIfNeeded();
    return window;
}};

const snapshots::Registration kGestureCheck{"gesture_check_wrong", [] {
    auto check = std::make_shared<GestureInputViewController>();
    auto window = windowWithStack(check);
    check->userNameLabel->setText("17088886666");
    check->hintLabel->setText(GestureLockTexts::wrongPattern(5));
    check->hintLabel->setHidden(false);
    window->layoutIfNeeded();
    return window;
}};

const snapshots::Registration kForgetGesture{"gesture_forget", [] {
    auto forget = std::make_shared<ForgetGestureViewController>();
    auto window = windowWithStack(forget);
    ui::Touches::typeText(forget->passwordTextField, "demo2026");
    window->layoutIfNeeded();
    return window;
}};

const snapshots::Registration kManagePasswordLockOn{"manage_password_lock_on", [] {
    auto manage = std::make_shared<ManagePasswordViewController>();
    auto window = windowWithStack(manage);
    manage->gestureSwitch->setOn(true);
    manage->tableViewMain->reloadData();
    window->layoutIfNeeded();
    return window;
}};

}  // namespace
