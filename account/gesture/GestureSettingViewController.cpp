/*
 * Sets, changes or switches off the gesture lock. The nib builder gives hint and error labels, a
 * forget button with a line under it, and a back button. Every appearance rebuilds the pad in the
 * current style and resets the texts. In style 2, initializePassword collects a pattern twice
 * before storing it. In style 1, resetPassword checks the old pattern against the try limit, then
 * either deletes the lock or moves the same pad on to style 2. Alerts are told apart by tag, and
 * leaving always goes through the navigation stack.
 */
#include "account/gesture/GestureSettingViewController.h"

#include "account/gesture/ForgetGestureViewController.h"
#include "account/gesture/GestureLockTexts.h"
#include "account/gesture/GestureTryLimit.h"
#include "account/gesture/LockScreenParts.h"
#include "account/gesture/ManagePasswordViewController.h"
#include "account/gesture/PasswordAccount.h"
#include "common/session/StoredCredentials.h"
#include "common/ui/HUD.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

namespace {

// The pad's box stands this far above the middle of the screen.
constexpr double kPadAboveMiddle = 160;
// Shorter first entries are never kept. For example, a three-point drawing "012" only shows the
// retry hint.
constexpr std::size_t kShortestPattern = 4;

std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    const double padTop = screen.height() / 2 - kPadAboveMiddle;
    auto root = LockScreenParts::rootView();
    auto hint = LockScreenParts::hintLabel({0, padTop - 72, screen.width(), 24});
    auto errorHint = LockScreenParts::errorHintLabel({0, padTop - 42, screen.width(), 20});
    auto forget = LockScreenParts::forgetButton(padTop + GesturePad::kSide);
    // An 84-point rule, centred 38 points under the pad. It is shown together with the forget
    // button only in style 1.
    auto line = std::make_shared<ui::View>(ui::Rect{(screen.width() - 84) / 2, padTop + GesturePad::kSide + 38, 84, 0.5});
    line->setBackgroundColor(LockScreenParts::linkColor());
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{hint, errorHint, forget, line}) {
        root->addSubview(view);
    }
    auto back = LockScreenParts::backButton();

    if (auto screenOwner = std::dynamic_pointer_cast<GestureSettingViewController>(owner)) {
        screenOwner->hintLabel = hint;
        screenOwner->errorHintLabel = errorHint;
        screenOwner->forgetButton = forget;
        screenOwner->lineView = line;
        screenOwner->backBtn = back;
        LockScreenParts::connect(back, screenOwner, &GestureSettingViewController::didPressBack);
        LockScreenParts::connect(forget, screenOwner, &GestureSettingViewController::didPressForgetBtn);
    }
    // The back button is returned outside the root view so that viewDidLoad can place it in the
    // navigation bar.
    return {root, back};
}

}  // namespace

GestureSettingViewController::GestureSettingViewController() : ui::ViewController(kNibName) {
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
}

void GestureSettingViewController::pushFirstSetUp(const std::shared_ptr<ui::NavigationController>& navigation) {
    if (!navigation) return;
    auto setting = std::make_shared<GestureSettingViewController>();
    setting->style = GestureView::kStyleInitialization;
    setting->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(setting, true);
}

std::int64_t GestureSettingViewController::tryNumber() const { return GestureTryLimit::triesLeft(userName); }

void GestureSettingViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (backBtn) navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(backBtn));
    // A fresh load starts with no first entry pending.
    tempPasswordString.reset();
    setTitle("设置手势密码");
    userName = StoredCredentials::userName().value_or("");
}

void GestureSettingViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Rebuilt on each appearance so that a style changed while the screen was covered takes
    // effect. For example, the forgotten-gesture screen sets style 2 and pops back here.
    makeUI();
    const bool asksOldPattern = style == GestureView::kStyleReset;
    if (hintLabel) hintLabel->setText(asksOldPattern ? GestureLockTexts::kEnterOld : GestureLockTexts::kEnterNew);
    if (forgetButton) forgetButton->setHidden(!asksOldPattern);
    if (lineView) lineView->setHidden(!asksOldPattern);
    if (errorHintLabel) errorHintLabel->setHidden(true);
}

void GestureSettingViewController::makeUI() {
    // The previous pad is removed first, so repeated appearances leave a single pad on the view.
    pad_.remove();
    const auto self = std::static_pointer_cast<GestureSettingViewController>(shared_from_this());
    pad_ = GesturePad::build(*view(), kPadAboveMiddle, style, std::weak_ptr<gestureViewDelegate>(self));
}

std::optional<bool> GestureSettingViewController::initializePassword(const std::string& pattern) {
    // First entry: it is kept only with at least four points. In either case true is answered and
    // the next drawing is read again.
    if (!tempPasswordString) {
        if (pattern.size() >= kShortestPattern) {
            tempPasswordString = pattern;
            hintLabel->setText("再次输入以确认");
        } else {
            hintLabel->setText("至少连接4个点，请重新输入");
        }
        return true;
    }
    // A mismatched repetition drops the first entry, so the subscriber starts over from the first
    // drawing.
    if (pattern != *tempPasswordString) {
        hintLabel->setText("两次密码不一致，请重新设置");
        tempPasswordString.reset();
        return true;
    }
    tempPasswordString.reset();
    // The pending entry is cleared before saving, so a failed save also starts over with a fresh
    // first entry.
    if (!PasswordAccount::setPassword(pattern, userName)) {
        // Nothing was kept: the subscriber must not believe the lock is set.
        hintLabel->setText(GestureLockTexts::kEnterNew);
        HUD::showToast("手势密码保存失败，请重新设置");
        return true;
    }
    // The lock is switched on only after the pattern has been stored.
    PasswordAccount::needPasswordIsOn(true, userName);
    HUD::showToast("手势密码设置成功");
    leaveAfterSetUp();
    return true;
}

std::optional<bool> GestureSettingViewController::resetPassword(const std::string& pattern) {
    // Uses the same per-user count as the check screen. A wrong old pattern spends a try, and with
    // none left even a right one is refused and the alert offers the forgotten-gesture screen.
    if (!GestureTryLimit::check(pattern, userName)) {
        errorHintLabel->setHidden(false);
        const auto left = tryNumber();
        if (left >= 1) {
            errorHintLabel->setText(GestureLockTexts::wrongPattern(left));
        } else {
            showAlert(GestureLockTexts::kTooManyTries, GestureLockTexts::kForgetGesture, kTriesAlertTag);
        }
        return true;
    }
    if (isClose) {
        PasswordAccount::deletePassword(userName);
        PasswordAccount::needPasswordIsOn(false, userName);
        if (const auto stack = navigationController()) stack->popViewControllerAnimated(true);
        return true;
    }
    // Switching the existing pad's style sends the next drawing to initializePassword without
    // rebuilding the pad.
    style = GestureView::kStyleInitialization;
    pad_.gestureView->setStyle(style);
    hintLabel->setText(GestureLockTexts::kEnterNew);
    errorHintLabel->setHidden(true);
    return true;
}

void GestureSettingViewController::didPressBack() { showAlert("确定放弃设置手势密码？", "确定", kBackAlertTag); }

void GestureSettingViewController::didPressForgetBtn() { pushForgetGesture(); }

void GestureSettingViewController::clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) {
    const auto stack = navigationController();
    if (!stack) return;
    // Back alert: index 1 is the confirm button, and cancel does nothing. Tries alert: cancel
    // leaves the screen, and confirm opens the forgotten-gesture screen. No stack means no action.
    if (alertView.tag == kBackAlertTag && buttonIndex == 1) {
        stack->popViewControllerAnimated(true);
    } else if (alertView.tag == kTriesAlertTag) {
        if (buttonIndex == 0) {
            stack->popViewControllerAnimated(true);
        } else {
            pushForgetGesture();
        }
    }
}

void GestureSettingViewController::showAlert(const std::string& message, const std::string& confirmTitle, int tag) {
    const auto self = std::static_pointer_cast<GestureSettingViewController>(shared_from_this());
    auto alert = std::make_shared<ui::AlertView>("", message, std::weak_ptr<ui::AlertViewDelegate>(self),
                                                 std::string(GestureLockTexts::kCancel), std::vector{confirmTitle});
    alert->tag = tag;
    alert->show();
}

void GestureSettingViewController::pushForgetGesture() {
    if (const auto stack = navigationController()) {
        stack->pushViewController(std::make_shared<ForgetGestureViewController>(), true);
    }
}

void GestureSettingViewController::leaveAfterSetUp() {
    const auto stack = navigationController();
    if (!stack) return;
    // Searches from the bottom of the stack, and the first management screen found is the target.
    for (const auto& screen : stack->viewControllers()) {
        if (std::dynamic_pointer_cast<ManagePasswordViewController>(screen)) {
            stack->popToViewController(screen, true);
            return;
        }
    }
    stack->popViewControllerAnimated(true);
}
