/*
 * Runs the gesture check before a protected action. The nib builder lays out the user name, an
 * error hint, a forget button and a back button, and makeUI adds a verification-style pad whose
 * drawings come back to verification. A right pattern dismisses the screen and tells the delegate.
 * A wrong one shows the tries left, and with none left an alert offers cancel or the
 * forgotten-gesture screen. Tries are counted by GestureTryLimit per user name.
 */
#include "account/gesture/GestureInputViewController.h"

#include "account/gesture/ForgetGestureViewController.h"
#include "account/gesture/GestureLockTexts.h"
#include "account/gesture/GestureTryLimit.h"
#include "account/gesture/LockScreenParts.h"
#include "common/session/StoredCredentials.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

namespace {

// The pad's top sits this many points above the screen's middle, and the labels are placed
// relative to it. For example, on a 667-high screen the pad top is 203.5 and the name label's top
// is 119.5.
constexpr double kPadAboveMiddle = 130;

std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    const double padTop = screen.height() / 2 - kPadAboveMiddle;
    auto root = LockScreenParts::rootView();
    auto name = LockScreenParts::hintLabel({0, padTop - 84, screen.width(), 24});
    auto hint = LockScreenParts::errorHintLabel({0, padTop - 48, screen.width(), 20});
    auto forget = LockScreenParts::forgetButton(padTop + GesturePad::kSide);
    root->addSubview(name);
    root->addSubview(hint);
    root->addSubview(forget);
    auto back = LockScreenParts::backButton();

    if (auto screenOwner = std::dynamic_pointer_cast<GestureInputViewController>(owner)) {
        screenOwner->userNameLabel = name;
        screenOwner->hintLabel = hint;
        screenOwner->forgetBtn = forget;
        screenOwner->backBtn = back;
        LockScreenParts::connect(back, screenOwner, &GestureInputViewController::didPressBack);
        LockScreenParts::connect(forget, screenOwner, &GestureInputViewController::didPressForgetGesture);
    }
    // The back button is returned outside the root view so that viewDidLoad can put it in the
    // navigation bar.
    return {root, back};
}

}  // namespace

GestureInputViewController::GestureInputViewController() : ui::ViewController(kNibName) {
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
}

std::int64_t GestureInputViewController::tryNumber() const { return GestureTryLimit::triesLeft(userName); }

void GestureInputViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("手势密码");
    // Must be set before any drawing is checked, since tryNumber and verification key the try
    // count on it.
    userName = StoredCredentials::userName().value_or("");
    makeUI();
    if (backBtn) navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(backBtn));
}

void GestureInputViewController::makeUI() {
    const auto self = std::static_pointer_cast<GestureInputViewController>(shared_from_this());
    // The pad is handed this screen as its delegate only weakly.
    pad_ = GesturePad::build(*view(), kPadAboveMiddle, GestureView::kStyleVerification, std::weak_ptr<gestureViewDelegate>(self));
    if (userNameLabel) userNameLabel->setText(StoredCredentials::userName().value_or(""));
    // The pad is added after the nib views, so the forget button is brought back in front of it.
    if (forgetBtn) view()->bringSubviewToFront(forgetBtn);
}

std::optional<bool> GestureInputViewController::verification(const std::string& pattern) {
    // check also refuses a right pattern once the tries are used up, and each refusal spends one.
    // After the sixth wrong drawing, left is 0 and the alert appears instead of the hint.
    if (GestureTryLimit::check(pattern, userName)) {
        dismissViewControllerAnimated(true);
        hintLabel->setHidden(true);
        if (const auto told = delegate.lock()) told->inputGestureFinished();
        return true;
    }
    const auto left = tryNumber();
    hintLabel->setHidden(false);
    if (left >= 1) {
        hintLabel->setText(GestureLockTexts::wrongPattern(left));
    } else {
        const auto self = std::static_pointer_cast<GestureInputViewController>(shared_from_this());
        auto alert = std::make_shared<ui::AlertView>("", GestureLockTexts::kTooManyTries,
                                                     std::weak_ptr<ui::AlertViewDelegate>(self),
                                                     std::string(GestureLockTexts::kCancel),
                                                     std::vector<std::string>{GestureLockTexts::kForgetGesture});
        alert->show();
    }
    return true;
}

void GestureInputViewController::didPressBack() { dismissViewControllerAnimated(true); }

void GestureInputViewController::didPressForgetGesture() {
    if (const auto stack = navigationController()) {
        stack->pushViewController(std::make_shared<ForgetGestureViewController>(), true);
    }
}

// Index 0 is the cancel button, which dismisses the check. The only other button, the forget
// title, opens the forgotten-gesture screen.
void GestureInputViewController::clickedButtonAtIndex(ui::AlertView& /*alertView*/, int buttonIndex) {
    if (buttonIndex == 0) {
        dismissViewControllerAnimated(true);
    } else {
        didPressForgetGesture();
    }
}
