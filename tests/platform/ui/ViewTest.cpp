/*
 * Exercises the View hierarchy through its public behaviour: re-parenting on addSubview,
 * depth-first tag lookup, point conversion through frames and scrolled bounds, autoresizing,
 * layout deferred to the main run loop, hit-testing and touch delivery, animations timed by the
 * test's manual clock, recorded custom drawing, and resigning the first responder with endEditing.
 * CountingView counts the layout and touch hooks the framework calls and keeps the last touch
 * location. visibleWindow supplies the sized, key and visible window that the hit-testing and
 * touch tests need.
 */
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

using namespace ui;

namespace {

// Counts how often each hook runs; began and ended also keep the first touch's location converted
// into this view's own coordinates, while cancelled only counts.
struct CountingView : View {
    using View::View;
    int layouts = 0;
    int began = 0, ended = 0, cancelled = 0;
    Point lastLocation;
    void layoutSubviews() override { ++layouts; }
    void touchesBegan(const std::vector<Touch>& t) override { ++began; lastLocation = t.front().locationInView(this); }
    void touchesEnded(const std::vector<Touch>& t) override { ++ended; lastLocation = t.front().locationInView(this); }
    void touchesCancelled(const std::vector<Touch>&) override { ++cancelled; }
};

// Sizes the main screen before creating the window, then makes the window key and visible, because
// hit-testing returns nothing for a hidden window.
std::shared_ptr<Window> visibleWindow() {
    Screen::mainScreen().setSize({320, 568});
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    return window;
}

}  // namespace

// addSubview of an already attached view never leaves two entries: re-adding to the same parent
// reorders, adding to another parent detaches it from the old one, and a view will not adopt one
// of its own ancestors.
TEST(View, AddingAnAttachedViewMovesItInsteadOfDuplicatingIt) {
    auto a = std::make_shared<View>();
    auto b = std::make_shared<View>();
    auto child = std::make_shared<View>();
    auto other = std::make_shared<View>();
    a->addSubview(child);
    a->addSubview(other);
    a->addSubview(child);  // again: moves to the front
    ASSERT_EQ(a->subviews().size(), 2u);
    // The last entry of subviews is the frontmost, so after the re-add the order is other, child.
    EXPECT_EQ(a->subviews().back(), child);
    b->addSubview(child);
    EXPECT_EQ(a->subviews().size(), 1u);
    EXPECT_EQ(child->superview(), b);
    // A view cannot become its own ancestor's subview.
    child->addSubview(b);
    EXPECT_TRUE(child->subviews().empty());
}

// viewWithTag checks the receiver first, then each subview in order, going all the way down one
// branch before the next: nested under first is found before second, though second sits directly
// under root.
TEST(View, ViewWithTagSearchesDepthFirstIncludingItself) {
    auto root = std::make_shared<View>();
    auto first = std::make_shared<View>();
    auto nested = std::make_shared<View>();
    auto second = std::make_shared<View>();
    nested->tag = 7;
    second->tag = 7;
    root->addSubview(first);
    first->addSubview(nested);
    root->addSubview(second);
    EXPECT_EQ(root->viewWithTag(7), nested);
    root->tag = 7;
    EXPECT_EQ(root->viewWithTag(7), root);
    EXPECT_EQ(first->viewWithTag(99), nullptr);
}

TEST(View, ConvertsPointsThroughFramesAndScrolledBounds) {
    auto root = std::make_shared<View>(Rect{0, 0, 320, 480});
    auto scroller = std::make_shared<View>(Rect{10, 20, 100, 100});
    auto inner = std::make_shared<View>(Rect{5, 200, 50, 50});
    root->addSubview(scroller);
    scroller->addSubview(inner);
    scroller->setBounds({{0, 180}, {100, 100}});
    // (1,2) in inner becomes (6,202) in scroller's bounds; subtracting the bounds origin (0,180)
    // gives (6,22), and adding scroller's frame origin (10,20) gives (16,42) in root.
    EXPECT_EQ(inner->convertPoint({1, 2}, root.get()), (Point{16, 42}));
    EXPECT_EQ(root->convertPoint({16, 42}, inner.get()), (Point{1, 2}));
    EXPECT_EQ(inner->convertPointFromView({16, 42}, root.get()), (Point{1, 2}));
}

// With a flexible width and top margin, the left and right margins, the height and the bottom
// margin stay fixed: the parent grows from 100x100 to 200x150, so the bar widens to 200 and its y
// moves from 98 to 148, keeping 0 below it.
TEST(View, FlexibleSubviewsFollowTheirSuperviewsSize) {
    auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto bar = std::make_shared<View>(Rect{0, 98, 100, 2});
    bar->autoresizingMask = AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin;
    parent->addSubview(bar);
    parent->setFrame({0, 0, 200, 150});
    EXPECT_EQ(bar->frame(), (Rect{0, 148, 200, 2}));
}

// setNeedsLayout only marks the view; layoutSubviews runs when the main run loop runs, and any
// number of marks before that collapse into one pass.
TEST(View, SetNeedsLayoutRunsOneLayoutPassOnTheRunLoop) {
    auto view = std::make_shared<CountingView>(Rect{0, 0, 10, 10});
    core::RunLoop::main().runUntilIdle();
    const int before = view->layouts;
    view->setNeedsLayout();
    view->setNeedsLayout();
    EXPECT_EQ(view->layouts, before);
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(view->layouts, before + 1);
    view->setNeedsLayout();
    // layoutIfNeeded runs a pending layout at once instead of waiting for the run loop.
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, before + 2);
}

// front, added last, lies over back at (50,50). Each case makes front untouchable, expects the hit
// to fall through to back, and restores front so the next case starts from a hittable front. An
// alpha of 0.001 is skipped just like hidden.
TEST(View, HitTestingSkipsHiddenTransparentNonInteractiveAndDisabledViews) {
    auto window = visibleWindow();
    auto back = std::make_shared<CountingView>(Rect{0, 0, 320, 568});
    auto front = std::make_shared<CountingView>(Rect{0, 0, 100, 100});
    window->addSubview(back);
    window->addSubview(front);
    const Point p{50, 50};
    EXPECT_EQ(window->hitTest(p), front);

    struct Case { const char* what; std::function<void(View&)> spoil; std::function<void(View&)> mend; };
    const Case cases[] = {
        {"hidden", [](View& v) { v.setHidden(true); }, [](View& v) { v.setHidden(false); }},
        {"transparent", [](View& v) { v.setAlpha(0.001); }, [](View& v) { v.setAlpha(1); }},
        {"no interaction", [](View& v) { v.userInteractionEnabled = false; }, [](View& v) { v.userInteractionEnabled = true; }},
    };
    for (const auto& c : cases) {
        c.spoil(*front);
        EXPECT_EQ(window->hitTest(p), back) << c.what;
        c.mend(*front);
    }
    // The button, added last, covers the point; once disabled it is passed over and the hit goes
    // to front again.
    auto button = std::make_shared<Button>(Rect{0, 0, 100, 100});
    window->addSubview(button);
    EXPECT_EQ(window->hitTest(p), button);
    button->setEnabled(false);
    EXPECT_EQ(window->hitTest(p), front);
    // A hidden window takes no touches at all.
    window->setHidden(true);
    EXPECT_EQ(window->hitTest(p), nullptr);
}

// tapAt takes a point in the target's own coordinates: the view sits at (100,200) in the window,
// yet it reports (10,20), so the touch went through window coordinates and back.
TEST(View, TouchesReachTheHitViewWithLocationsInItsCoordinates) {
    auto window = visibleWindow();
    auto view = std::make_shared<CountingView>(Rect{100, 200, 50, 50});
    window->addSubview(view);
    EXPECT_TRUE(Touches::tapAt(view, {10, 20}));
    EXPECT_EQ(view->began, 1);
    EXPECT_EQ(view->ended, 1);
    EXPECT_EQ(view->lastLocation, (Point{10, 20}));
    view->setHidden(true);
    EXPECT_FALSE(Touches::tap(view));
    EXPECT_EQ(view->began, 1);
}

TEST(View, AnimationAppliesTheEndStateAtOnceAndCompletesAfterTheDuration) {
    auto view = std::make_shared<View>(Rect{0, 0, 10, 10});
    int completions = 0;
    View::animate(0.3, [&] { view->setAlpha(0); view->setFrame({5, 5, 20, 20}); }, [&](bool finished) {
        EXPECT_TRUE(finished);
        ++completions;
    });
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(view->frame(), (Rect{5, 5, 20, 20}));
    // The block's new alpha and frame were applied at once; only the completion waits. 0.29 s is
    // short of 0.3 s, and the next 0.02 s crosses it.
    testsupport::manualClock().advance(0.29);
    EXPECT_EQ(completions, 0);
    testsupport::manualClock().advance(0.02);
    EXPECT_EQ(completions, 1);

    // With a delay, and as a named block whose did-stop handler hears its name.
    View::animate(0.2, 0.5, AnimationOptionCurveEaseOut, [] {}, [&](bool) { ++completions; });
    std::string stopped;
    // Setters called between beginAnimations and commitAnimations still apply at once, as the
    // center check shows, and the did-stop handler receives the name passed to beginAnimations.
    View::beginAnimations("moveView");
    View::setAnimationDuration(0.3);
    View::setAnimationDidStopHandler([&](const std::string& name, bool) { stopped = name; });
    view->setCenter({100, 100});
    View::commitAnimations();
    EXPECT_EQ(view->center(), (Point{100, 100}));
    testsupport::manualClock().advance(0.31);
    EXPECT_EQ(stopped, "moveView");
    // The delayed block needs 0.2 + 0.5 = 0.7 s, so after 0.31 s its completion has not run; 0.31
    // + 0.45 = 0.76 s passes 0.7 and fires it.
    EXPECT_EQ(completions, 1);
    testsupport::manualClock().advance(0.45);
    EXPECT_EQ(completions, 2);
}

// recordDrawing runs drawRect against a recording context and returns one operation per call:
// stroke color, line width, ellipse. rgb255 scales 255 to 1, giving {1,0,0,1}, and the 20x20
// bounds inset by 1 on each side give (1,1,18,18).
TEST(View, CustomDrawingIsRecorded) {
    struct Dot : View {
        using View::View;
        void drawRect(DrawingContext& c, Rect r) override {
            c.setStrokeColor(Color::rgb255(255, 0, 0));
            c.setLineWidth(2);
            c.strokeEllipseInRect(r.insetBy(1, 1));
        }
    };
    auto dot = std::make_shared<Dot>(Rect{0, 0, 20, 20});
    const auto ops = dot->recordDrawing().operations();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].colors.at(0), (Color{1, 0, 0, 1}));
    EXPECT_EQ(ops[2].kind, DrawingContext::Kind::StrokeEllipseInRect);
    EXPECT_EQ(ops[2].numbers, (std::vector<double>{1, 1, 18, 18}));
}

// endEditing asks the first responder inside the receiver to resign: without force it returns
// false when the responder refuses, with force it ends editing anyway. A view holding no first
// responder returns true and leaves the field alone.
TEST(View, EndEditingResignsTheFirstResponderInsideTheView) {
    struct Field : View {
        using View::View;
        bool refuse = false;
        bool canBecomeFirstResponder() const override { return true; }
        bool resignFirstResponder() override { return refuse ? false : View::resignFirstResponder(); }
    };
    auto container = std::make_shared<View>();
    auto field = std::make_shared<Field>();
    container->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    auto outside = std::make_shared<View>();
    EXPECT_TRUE(outside->endEditing(false));
    EXPECT_TRUE(field->isFirstResponder());
    field->refuse = true;
    EXPECT_FALSE(container->endEditing(false));
    // Forcing ends editing although resignFirstResponder keeps returning false.
    EXPECT_TRUE(container->endEditing(true));
    EXPECT_FALSE(field->isFirstResponder());
}
