/*
 * Tests overlays on a full-screen view. A ProgressHUD covers its view and takes touches meant for
 * controls beneath it. It hides after a delay measured on testsupport::manualClock, stacks so that
 * the most recent is found first, and lays out its box by mode. A Toast shows a message at the
 * bottom for its duration, then fades and removes itself, and a tagged activity view can be added
 * and removed. screenView returns the window through its parameter so the test owns it.
 */
#include "platform/ui/ProgressHUD.h"

#include <gtest/gtest.h>

#include <numbers>

#include "platform/ui/Button.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

using namespace ui;

namespace {

// The window is passed back through window so the caller keeps it alive.
std::shared_ptr<View> screenView(std::shared_ptr<Window>& window) {
    window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    auto view = std::make_shared<View>(Rect{0, 0, 320, 568});
    window->addSubview(view);
    window->makeKeyAndVisible();
    return view;
}

}  // namespace

TEST(ProgressHUD, CoversTheViewTakesItsTouchesAndGoesAfterItsDelay) {
    std::shared_ptr<Window> window;
    auto view = screenView(window);
    auto button = std::make_shared<Button>(Rect{10, 10, 100, 40});
    int pressed = 0;
    button->addTarget([&](Control&) { ++pressed; }, ControlEventTouchUpInside);
    view->addSubview(button);

    auto hud = ProgressHUD::showHUDAddedTo(view, true);
    hud->setLabelText("Loading...");
    EXPECT_EQ(hud->frame(), view->bounds());
    EXPECT_EQ(ProgressHUD::HUDForView(view), hud);
    // The HUD spans the view's bounds, so the tap lands on it and the button is not reached.
    EXPECT_FALSE(Touches::tap(button));
    EXPECT_EQ(pressed, 0);

    hud->hide(true, 60);
    testsupport::manualClock().advance(59);
    // One second before the 60-second delay is up, the HUD is still attached.
    EXPECT_EQ(hud->superview(), view);
    testsupport::manualClock().advance(1);
    EXPECT_TRUE(hud->isHiding());
    EXPECT_EQ(ProgressHUD::HUDForView(view), nullptr);  // going: no longer found
    Touches::tap(button);
    EXPECT_EQ(pressed, 1);  // no longer in the way while it fades
    // Once the fade time has passed, the HUD removes itself.
    testsupport::manualClock().advance(ProgressHUD::fadeDuration + 0.01);
    EXPECT_EQ(hud->superview(), nullptr);
}

TEST(ProgressHUD, HidingTheTopMostLeavesTheOthersAndACancelledDelayNeverFires) {
    std::shared_ptr<Window> window;
    auto view = screenView(window);
    auto first = ProgressHUD::showHUDAddedTo(view, false);
    auto second = ProgressHUD::showHUDAddedTo(view, false);
    // The most recently added HUD is found first.
    EXPECT_EQ(ProgressHUD::HUDForView(view), second);
    // The non-animated hide removes the topmost HUD at once and returns true for having found one.
    EXPECT_TRUE(ProgressHUD::hideHUDForView(view, false));
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(ProgressHUD::HUDForView(view), first);
    int done = 0;
    first->completionBlock = [&] { ++done; };
    first->hide(true, 5);
    first->hide(false);  // replaces the delayed hide
    // The immediate hide runs the completion once.
    EXPECT_EQ(done, 1);
    testsupport::manualClock().advance(10);
    // The cancelled delayed hide never runs the completion a second time.
    EXPECT_EQ(done, 1);
    // No HUD remains, so it returns false.
    EXPECT_FALSE(ProgressHUD::hideHUDForView(view, true));
}

TEST(ProgressHUD, LaysOutItsModesInACentredBox) {
    std::shared_ptr<Window> window;
    auto view = screenView(window);
    auto hud = ProgressHUD::showHUDAddedTo(view, false);
    hud->setMode(ProgressHUDMode::Text);
    hud->setLabelText("ab");  // 16 bold points: 17.87 x 18.76, fitted 18 x 19
    hud->layoutIfNeeded();
    // Never narrower than tall: a square of 19 + 2 x 20 at the centre.
    EXPECT_DOUBLE_EQ(hud->boxRect().width(), 59);
    EXPECT_DOUBLE_EQ(hud->boxRect().height(), 59);
    // The box is centred in the 320-wide view, within half a point of rounding.
    EXPECT_NEAR(hud->boxRect().midX(), 160, 0.5);
    auto custom = std::make_shared<View>(Rect{0, 0, 37, 37});
    hud->setCustomView(custom);
    hud->setMode(ProgressHUDMode::CustomView);
    hud->layoutIfNeeded();
    EXPECT_EQ(custom->superview(), hud);
    EXPECT_FALSE(custom->isHidden());
    // The custom view is placed at the centre x of 160.
    EXPECT_EQ(custom->center().x, 160);
    hud->setMode(ProgressHUDMode::AnnularDeterminate);
    hud->setProgress(0.5);
    const auto arcs = hud->recordDrawing().operationsOfKind(DrawingContext::Kind::AddArc);
    ASSERT_EQ(arcs.size(), 1u);
    // At progress 0.5, entries 3 and 4 of the arc differ by pi, half of a full 2 pi turn.
    EXPECT_NEAR(arcs[0].numbers[4] - arcs[0].numbers[3], std::numbers::pi, 1e-6);
}

TEST(Toast, ShowsAtTheBottomForItsDurationThenFadesAndGoes) {
    std::shared_ptr<Window> window;
    auto view = screenView(window);
    // The final argument becomes the toast's tag, which viewWithTag then finds.
    auto toast = Toast::showToast(view, "登录信息失效，请重新登录", 1.0, ToastPosition::Bottom, 123456);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->tag, 123456);
    EXPECT_EQ(view->viewWithTag(123456), toast);
    // The toast's bottom edge sits 10 points above the view's bottom at 568.
    EXPECT_DOUBLE_EQ(toast->frame().maxY(), 568 - 10);
    EXPECT_DOUBLE_EQ(toast->frame().midX(), 160);
    // An empty message shows nothing and returns null.
    EXPECT_EQ(Toast::showToast(view, "", 1.0, ToastPosition::Bottom), nullptr);
    testsupport::manualClock().advance(1.0);
    // At exactly its 1.0 second duration the toast is still attached while it fades.
    EXPECT_EQ(toast->superview(), view);
    testsupport::manualClock().advance(Toast::fadeDuration + 0.01);
    EXPECT_EQ(toast->superview(), nullptr);

    Toast::makeToastActivity(view);
    // The activity view is found by the fixed activityTag.
    EXPECT_NE(view->viewWithTag(Toast::activityTag), nullptr);
    Toast::hideToastActivity(view);
    EXPECT_EQ(view->viewWithTag(Toast::activityTag), nullptr);
}
