// The toast, the frame helpers and the loading overlay on a 320 x 568 window.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"
#include "sdk/core/AutoLayoutUtil.h"
#include "sdk/core/MyToast.h"
#include "sdk/core/QuollUtil.h"
#include "tests/sdk/core/SdkTestSettings.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Sizing the main screen to 320 x 568 before making the window is what every expected frame below
// rests on: centre x 160, toast bottom 548, overlay 320 x 568.
std::shared_ptr<ui::Window> visibleWindow() {
    ui::Screen::mainScreen().setSize({320, 568});
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    return window;
}

// Toast timers and fades follow the tests' manual clock, so time passes only here and nothing
// waits in real time.
void advance(double seconds) { testsupport::manualClock().advance(seconds); }

std::shared_ptr<ui::View> viewOfFrame(ui::Rect frame) { return std::make_shared<ui::View>(frame); }

}  // namespace

TEST(MyToast, BubbleIsTheWrappedTextPlusMarginsAndSitsAboveTheBottom) {
    auto window = visibleWindow();
    const std::string text(120, 'W');
    MyToast::showWithTextBottomOffset(text, 20);
    ASSERT_EQ(window->subviews().size(), 1u);
    const auto bubble = window->subviews().back();
    // Measured the way the bubble is expected to be: bold 14 point, at most 280 wide, no height
    // limit; 120 W's are enough to wrap.
    const ui::Size wrapped = ui::Font::boldSystemFontOfSize(14).boundingSizeOfText(text, {280, 0});
    EXPECT_GT(wrapped.height, ui::Font::boldSystemFontOfSize(14).sizeOfText("W").height) << "the text wraps";
    // 24 is a 12-point margin on each side, the same for width and height.
    EXPECT_DOUBLE_EQ(bubble->frame().width(), wrapped.width + 24);
    EXPECT_DOUBLE_EQ(bubble->frame().height(), wrapped.height + 24);
    // The bottom offset counts up from the window's bottom: 568 − 20 = 548.
    EXPECT_DOUBLE_EQ(bubble->frame().maxY(), 548);
    EXPECT_DOUBLE_EQ(bubble->center().x, 160);
    EXPECT_DOUBLE_EQ(bubble->alpha(), 1);

    // At 2 s the bubble is fully faded but still attached; it is removed 0.3 s later.
    advance(2.0);
    EXPECT_DOUBLE_EQ(bubble->alpha(), 0);
    advance(0.3);
    EXPECT_TRUE(window->subviews().empty());
}

TEST(MyToast, ATapHidesItAtOnceAndItsTimerLaterDoesNothing) {
    auto window = visibleWindow();
    MyToast::showWithText("first");
    advance(0.1);
    MyToast::showWithText("second");
    ASSERT_EQ(window->subviews().size(), 2u);
    // A second toast does not wait for the first; both sit on the same centre, each on its own
    // timer.
    EXPECT_EQ(window->subviews()[0]->center(), window->subviews()[1]->center()) << "stacked, not queued";

    advance(0.4);
    const auto tapped = window->subviews()[1];
    ui::Touches::touchDown(tapped, {2, 2});
    ui::Touches::touchUp(tapped, {2, 2});
    // At t = 0.8 the tapped one has faded out (0.3 s); the first, shown at t = 0, stays until its
    // own 2 s plus 0.3 s, so t = 2.3 finds none.
    advance(0.3);
    ASSERT_EQ(window->subviews().size(), 1u) << "the tapped one is gone, the other stays";
    advance(1.5);
    EXPECT_TRUE(window->subviews().empty());
    // The tapped toast's own timer would have come due at about t = 2.4; running past that shows
    // it puts nothing back.
    advance(1.0);
    EXPECT_TRUE(window->subviews().empty());
}

TEST(MyToast, TurningTheDeviceHidesEveryToast) {
    auto window = visibleWindow();
    MyToast::showWithText("one");
    MyToast::showWithTextTopOffset("two", 30);
    EXPECT_DOUBLE_EQ(window->subviews().back()->frame().y(), 30);
    // The orientation notification removes every toast, whatever its offset, after the same 0.3 s
    // fade.
    core::NotificationCenter::defaultCenter().post(MyToast::kOrientationNotification);
    advance(0.3);
    EXPECT_TRUE(window->subviews().empty());
}

TEST(AutoLayoutUtil, PlacesViewsByTheirReferences) {
    auto target = viewOfFrame({10.7, 20.9, 320, 100.5});
    auto view = viewOfFrame({0, 0, 101, 40});
    AutoLayoutUtil::centerViewTo(view, target);
    // Centring uses the target's size only, not its origin, cut to whole points: (320 − 101) / 2 =
    // 109.5 gives 109, (100.5 − 40) / 2 = 30.25 gives 30.
    EXPECT_EQ(view->frame(), (ui::Rect{109, 30, 101, 40}));
    AutoLayoutUtil::marginBootomView(view, target, 5);
    // The target's 20.9 and 100.5 are cut to 20 and 100, so y = 125.
    EXPECT_EQ(view->frame().y(), 20 + 5 + 100);
    AutoLayoutUtil::marginLeftView(view, target, 3);
    EXPECT_EQ(view->frame().x(), 10 - 3 - 101);

    auto parent = viewOfFrame({0, 0, 300, 200});
    auto child = viewOfFrame({5, 5, 100, 20});
    parent->addSubview(child);
    AutoLayoutUtil::autoLayoutRightView(child, 10, nullptr);
    // With no reference the parent's size is used: 300 − 10 − 100 = 190; the y of 5 is kept.
    EXPECT_EQ(child->frame(), (ui::Rect{190, 5, 100, 20}));
    AutoLayoutUtil::autoLayoutBottomView(child, 10, nullptr);
    EXPECT_EQ(child->frame().y(), 170);
    AutoLayoutUtil::autoLayoutSizeWithTBLR(child, 1, 2, 3, 4, parent);
    // Left 3 and right 4 give width 300 − 7 = 293; top 1 and bottom 2 give height 200 − 3 = 197.
    EXPECT_EQ(child->frame(), (ui::Rect{3, 1, 293, 197}));
    AutoLayoutUtil::setUIview_H(child, 44);
    EXPECT_EQ(AutoLayoutUtil::getUIview_H(child), 44.0f);
    // A missing reference counts as a zero frame; a missing view is left alone.
    AutoLayoutUtil::horizonCenterViewTo(child, nullptr);
    // Centring the 293-wide child on a zero frame gives −146.5, cut to −146.
    EXPECT_EQ(child->frame().x(), -146);
    AutoLayoutUtil::centerViewTo(nullptr, parent);
}

TEST(QuollUtil, LoadingOverlayCoversTheWindowUntilStopped) {
    // Loads the SDK settings and resource folder that QuollUtil reads for its loading images.
    sdktest::useSdkSettings();
    auto window = visibleWindow();
    auto view = viewOfFrame({0, 0, 100, 100});
    window->addSubview(view);
    QuollUtil::startLoading(view);
    const auto overlay = view->viewWithTag(QuollUtil::kLoadingTag);
    ASSERT_TRUE(overlay);
    // The overlay takes the window's size, not the 100 x 100 view it hangs under.
    EXPECT_EQ(overlay->frame(), (ui::Rect{0, 0, 320, 568}));
    ASSERT_EQ(overlay->subviews().size(), 1u) << "no pattern image in the test resources: the spinner only";
    // The 40 x 40 spinner centred on the window: (320 − 40) / 2 = 140, (568 − 40) / 2 = 264.
    EXPECT_EQ(overlay->subviews().back()->frame(), (ui::Rect{140, 264, 40, 40}));
    QuollUtil::stopLoading(view);
    EXPECT_FALSE(view->viewWithTag(QuollUtil::kLoadingTag));
}
