/*
 * Tests how gesture recognizers share touches with views and controls. A tap recognizer fires in
 * state Ended and, by default, turns the view's touch end into a cancel, and a button keeps its
 * own tap from a recognizer on its container. Long press, pan and swipe are driven by press
 * duration and drag paths. A paging scroll view takes a drag away from a button inside it, settles
 * on a page and reports delegate events, with its animated scroll finished by advancing
 * testsupport::manualClock. TouchLog records which touch callbacks a view receives.
 */
#include "platform/ui/GestureRecognizer.h"

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

using namespace ui;

namespace {

// TouchLog names each touch callback it receives so the order can be compared.
struct TouchLog : View {
    using View::View;
    std::vector<std::string> log;
    void touchesBegan(const std::vector<Touch>&) override { log.push_back("began"); }
    void touchesMoved(const std::vector<Touch>&) override { log.push_back("moved"); }
    void touchesEnded(const std::vector<Touch>&) override { log.push_back("ended"); }
    void touchesCancelled(const std::vector<Touch>&) override { log.push_back("cancelled"); }
};

std::shared_ptr<Window> visibleWindow() {
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    window->makeKeyAndVisible();
    return window;
}

}  // namespace

TEST(Gesture, ATapRecognizerFiresAndCancelsTheViewsTouchEnd) {
    auto window = visibleWindow();
    auto view = std::make_shared<TouchLog>(Rect{0, 0, 200, 200});
    window->addSubview(view);
    int taps = 0;
    auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& g) {
        EXPECT_EQ(g.state(), GestureRecognizer::State::Ended);
        ++taps;
    });
    view->addGestureRecognizer(tap);
    Touches::tap(view);
    EXPECT_EQ(taps, 1);
    // With cancelsTouchesInView at its default, the view sees its touch cancelled instead of
    // ended.
    EXPECT_EQ(view->log, (std::vector<std::string>{"began", "cancelled"}));

    view->log.clear();
    tap->cancelsTouchesInView = false;
    Touches::tap(view);
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(view->log, (std::vector<std::string>{"began", "ended"}));
    // A finger that wanders off is no tap.
    Touches::drag(view, {10, 10}, {100, 100});
    EXPECT_EQ(taps, 2);
    // After failing, the recognizer is back in Possible, ready for the next touch.
    EXPECT_EQ(tap->state(), GestureRecognizer::State::Possible);
}

TEST(Gesture, AButtonKeepsItsTapFromATapRecognizerAbove) {
    auto window = visibleWindow();
    auto container = std::make_shared<View>(Rect{0, 0, 320, 300});
    auto button = std::make_shared<Button>(Rect{10, 10, 100, 40});
    container->addSubview(button);
    window->addSubview(container);
    int background = 0, pressed = 0;
    container->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++background; }));
    button->addTarget([&](Control&) { ++pressed; }, ControlEventTouchUpInside);
    // The tap lands inside the button, so only the button's action runs.
    Touches::tap(button);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(background, 0);
    // (200, 200) is outside the button's 10..110 by 10..50 frame, so the container's recognizer
    // fires.
    Touches::tapAt(container, {200, 200});
    EXPECT_EQ(background, 1);
}

TEST(Gesture, LongPressBeginsAfterTheMinimumDurationOnTheClock) {
    auto window = visibleWindow();
    auto view = std::make_shared<TouchLog>(Rect{0, 0, 100, 100});
    window->addSubview(view);
    std::vector<GestureRecognizer::State> states;
    view->addGestureRecognizer(std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& g) { states.push_back(g.state()); }));
    // A 0.3 second press is too short, so no state is reported.
    Touches::press(view, 0.3);
    EXPECT_TRUE(states.empty());
    Touches::press(view, 0.6);
    // One long enough press reports Began and then Ended, and the view's own touch is cancelled.
    EXPECT_EQ(states, (std::vector{GestureRecognizer::State::Began, GestureRecognizer::State::Ended}));
    EXPECT_EQ(view->log.back(), "cancelled");
}

TEST(Gesture, PanReportsTranslationAndSwipeItsDirection) {
    auto window = visibleWindow();
    auto view = std::make_shared<View>(Rect{0, 0, 320, 400});
    window->addSubview(view);
    Point last;
    std::vector<GestureRecognizer::State> states;
    auto pan = std::make_shared<PanGestureRecognizer>();
    pan->addTarget([&](GestureRecognizer& g) {
        states.push_back(g.state());
        // Translation is measured in view's coordinates.
        last = static_cast<PanGestureRecognizer&>(g).translationInView(view.get());
    });
    view->addGestureRecognizer(pan);
    // Five steps from (10, 10) to (110, 60) yield a final translation of end minus start, (100,
    // 50).
    Touches::drag(view, {10, 10}, {110, 60}, 5);
    EXPECT_EQ(states.front(), GestureRecognizer::State::Began);
    EXPECT_EQ(states.back(), GestureRecognizer::State::Ended);
    EXPECT_EQ(last, (Point{100, 50}));

    view->removeGestureRecognizer(pan);
    int swipes = 0;
    auto swipe = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { ++swipes; });
    swipe->direction = SwipeGestureRecognizer::Left;
    view->addGestureRecognizer(swipe);
    // A leftward drag of 100 with a 10-point vertical drift still counts as a left swipe.
    Touches::drag(view, {200, 100}, {100, 110});
    Touches::drag(view, {100, 100}, {200, 100});  // to the right: not this one
    EXPECT_EQ(swipes, 1);
}

TEST(ScrollView, DraggingMovesTheContentAndPagingSettlesOnAPage) {
    struct Delegate : ScrollViewDelegate {
        std::vector<std::string> log;
        void scrollViewWillBeginDragging(ScrollView&) override { log.push_back("will-drag"); }
        void scrollViewDidEndDragging(ScrollView&, bool decelerate) override { log.push_back(decelerate ? "end-drag+" : "end-drag"); }
        void scrollViewDidEndDecelerating(ScrollView&) override { log.push_back("end-decel"); }
        void scrollViewDidEndScrollingAnimation(ScrollView&) override { log.push_back("end-anim"); }
    };
    auto window = visibleWindow();
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 200});
    scroll->setContentSize({1280, 200});
    scroll->pagingEnabled = true;
    auto delegate = std::make_shared<Delegate>();
    scroll->setScrollDelegate(delegate);
    auto button = std::make_shared<Button>(Rect{0, 0, 320, 200});
    int pressed = 0;
    button->addTarget([&](Control&) { ++pressed; }, ControlEventTouchUpInside);
    scroll->addSubview(button);
    window->addSubview(scroll);

    Touches::drag(scroll, {300, 100}, {100, 100});  // 200 points: past half a page
    // The page width is 320, so a 200-point drag past half a page settles on page 1, offset 320.
    EXPECT_EQ(scroll->contentOffset(), (Point{320, 0}));
    EXPECT_EQ(pressed, 0);  // the drag was the scroll view's, not the button's
    // The drag ends with deceleration, so end-drag+ is followed by end-decel.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"will-drag", "end-drag+", "end-decel"}));
    // 50 points is less than half of 320, so the page stays.
    Touches::drag(scroll, {300, 100}, {250, 100});  // not far enough to turn the page
    EXPECT_EQ(scroll->contentOffset(), (Point{320, 0}));
    // Never beyond the content.
    Touches::drag(scroll, {10, 100}, {310, 100});
    Touches::drag(scroll, {10, 100}, {310, 100});
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));

    delegate->log.clear();
    // An animated change reports nothing until the clock moves; advancing 0.31 seconds brings
    // end-anim.
    scroll->setContentOffset({640, 0}, true);
    EXPECT_TRUE(delegate->log.empty());
    testsupport::manualClock().advance(0.31);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"end-anim"}));
}
