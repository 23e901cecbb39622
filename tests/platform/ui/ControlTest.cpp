/*
 * Tests controls under simulated touches on a visible 320 x 568 window. For Button it covers
 * target-action dispatch, highlight tracking during a drag, state fallback of titles and colours,
 * image-and-title layout and tint inheritance. It then covers Switch drawing and the value changes
 * of Switch, SegmentedControl and PageControl. The Touches helpers return whether a tap reached
 * its control, which is false for a disabled button. Values such as frames and page indices are
 * checked against worked layout numbers.
 */
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include "platform/ui/PageControl.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"

using namespace ui;

namespace {

// The window has no root controller; controls are added straight to it.
std::shared_ptr<Window> visibleWindow() {
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    window->makeKeyAndVisible();
    return window;
}

}  // namespace

TEST(Button, ATapRunsTheTouchUpInsideActionOnceWithTheSender) {
    auto window = visibleWindow();
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({10, 10, 80, 40});
    window->addSubview(button);
    int taps = 0;
    Control* sender = nullptr;
    const int target = 0;
    button->addTarget(&target, "pressed", [&](Control& c) { ++taps; sender = &c; }, ControlEventTouchUpInside);
    // This second registration has the same target, action name and event. Since one tap counts
    // once, a duplicate registration is kept only once.
    button->addTarget(&target, "pressed", [&](Control& c) { ++taps; sender = &c; }, ControlEventTouchUpInside);
    EXPECT_TRUE(Touches::tap(button));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(sender, button.get());

    button->setEnabled(false);
    EXPECT_FALSE(Touches::tap(button));
    EXPECT_EQ(taps, 1);
    button->setEnabled(true);
    // An empty action name removes the target's actions for this event, so the next tap leaves the
    // count at 1.
    button->removeTarget(&target, "", ControlEventTouchUpInside);
    Touches::tap(button);
    EXPECT_EQ(taps, 1);
}

TEST(Button, ADragThatLeavesTheButtonEndsOutsideAndDoesNotFire) {
    auto window = visibleWindow();
    auto button = std::make_shared<Button>(Rect{10, 10, 80, 40});
    window->addSubview(button);
    std::vector<std::string> events;
    button->addTarget([&](Control&) { events.push_back("down"); }, ControlEventTouchDown);
    button->addTarget([&](Control&) { events.push_back("inside"); }, ControlEventTouchUpInside);
    button->addTarget([&](Control&) { events.push_back("outside"); }, ControlEventTouchUpOutside);
    // (5, 5) lies inside the 80 x 40 button, so the button highlights.
    Touches::touchDown(button, {5, 5});
    EXPECT_TRUE(button->isHighlighted());
    // x = 200 is beyond the button's width of 80, so the highlight turns off while the touch
    // continues.
    Touches::touchMove(button, {200, 5});
    EXPECT_FALSE(button->isHighlighted());
    Touches::touchUp(button, {200, 5});
    // Releasing outside sends TouchUpOutside and never TouchUpInside.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "outside"}));
}

TEST(Button, StateValuesFallBackToSelectedThenNormal) {
    auto button = std::make_shared<Button>(Rect{0, 0, 100, 40});
    button->setTitle("普通", ControlStateNormal);
    button->setTitle("选中", ControlStateSelected);
    button->setTitleColor(Color::blackColor(), ControlStateNormal);
    EXPECT_EQ(button->currentTitle(), "普通");
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "选中");
    button->setHighlighted(true);
    // Highlighted with no highlighted title set falls back to the selected title; the colour set
    // only for Normal serves every state.
    EXPECT_EQ(button->currentTitle(), "选中");
    EXPECT_EQ(button->currentTitleColor(), Color::blackColor());
    button->setSelected(false);
    button->setEnabled(false);
    // Disabled with no disabled title falls back to the normal title, which the label shows too.
    EXPECT_EQ(button->currentTitle(), "普通");
    EXPECT_EQ(button->titleLabel()->text(), "普通");
    EXPECT_EQ(button->titleForState(ControlStateDisabled), "普通");
    // Nothing set at all: no title.
    EXPECT_EQ(std::make_shared<Button>()->currentTitle(), std::nullopt);
}

TEST(Button, LaysOutImageThenTitleCentredWithinTheInsets) {
    auto button = std::make_shared<Button>(Rect{0, 0, 100, 40});
    auto image = std::make_shared<Image>("icon", Size{20, 20});
    button->setImage(image, ControlStateNormal);
    button->setTitle("abcd", ControlStateNormal);  // 32.48 x 17.58 at 15 points: fitted 33 x 18
    button->layoutIfNeeded();
    // Content is 20 + 33 = 53 wide, so it starts at (100 - 53) / 2 = 23.5. The image is centred at
    // y (40 - 20) / 2 = 10, and the title starts at 23.5 + 20 = 43.5 with y (40 - 18) / 2 = 11.
    EXPECT_EQ(button->imageView()->frame(), (Rect{23.5, 10, 20, 20}));
    EXPECT_EQ(button->titleLabel()->frame(), (Rect{43.5, 11, 33, 18}));
    button->titleEdgeInsets = {0, 10, 0, 0};
    button->setNeedsLayout();
    button->layoutIfNeeded();
    // A left title inset of 10 moves the title from 43.5 to 53.5.
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().x(), 53.5);
    // The fitting size is 20 + 33 wide and as tall as the taller part, 20; the title inset does
    // not enlarge it.
    EXPECT_EQ(button->sizeThatFits({}), (Size{53, 20}));
}

TEST(Button, ASystemTitleTakesTheTintOfTheViewItJoins) {
    auto bar = std::make_shared<View>(Rect{0, 0, 320, 44});
    bar->setTintColor(Color::whiteColor());
    auto settings = Button::buttonWithType(ButtonType::System);
    settings->setTitle("设置", ControlStateNormal);
    // Before joining a view, a system button's title uses the default blue tint.
    EXPECT_EQ(settings->titleLabel()->textColor(), (Color{0, 122.0 / 255, 1, 1}));
    bar->addSubview(settings);
    // Once added under the bar, the title takes the bar's white tint.
    EXPECT_EQ(settings->titleLabel()->textColor(), Color::whiteColor());
    // A colour of the button's own stays.
    auto red = Button::buttonWithType(ButtonType::System);
    red->setTitleColor(Color{1, 0, 0, 1}, ControlStateNormal);
    bar->addSubview(red);
    EXPECT_EQ(red->titleLabel()->textColor(), (Color{1, 0, 0, 1}));
}

TEST(Controls, TheSwitchsKnobIsOutlinedInBothStates) {
    auto toggle = std::make_shared<Switch>();
    for (const bool on : {false, true}) {
        toggle->setOn(on);
        // recordDrawing captures the draw calls, and only stroked ellipses, the knob outline, are
        // kept.
        const auto outlines = toggle->recordDrawing().operationsOfKind(DrawingContext::Kind::StrokeEllipseInRect);
        ASSERT_EQ(outlines.size(), 1u) << on;
        // The knob's place: left while off, right while on.
        EXPECT_EQ(outlines[0].numbers, (std::vector<double>{on ? 21.5 : 1.5, 1.5, 28, 28})) << on;
    }
}

TEST(Controls, SwitchSegmentsAndPagesChangeValueOnTaps) {
    auto window = visibleWindow();
    auto toggle = std::make_shared<Switch>(Rect{0, 0, 10, 10});
    // The Switch ignores the 10 x 10 size it is given and takes 51 x 31.
    EXPECT_EQ(toggle->frame().size, (Size{51, 31}));
    auto segments = std::make_shared<SegmentedControl>(std::vector<std::string>{"话费", "流量", "短信"});
    segments->setFrame({0, 100, 300, 30});
    auto pages = std::make_shared<PageControl>(Rect{0, 200, 100, 37});
    pages->setNumberOfPages(3);
    for (const auto& v : std::vector<std::shared_ptr<View>>{toggle, segments, pages}) window->addSubview(v);
    int changes = 0;
    for (Control* c : std::vector<Control*>{toggle.get(), segments.get(), pages.get()}) {
        c->addTarget([&](Control&) { ++changes; }, ControlEventValueChanged);
    }

    Touches::tap(toggle);
    EXPECT_TRUE(toggle->isOn());
    // Three segments of 100 in a 300-wide control put x = 250 in segment 2.
    Touches::tapAt(segments, {250, 15});
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);
    Touches::tapAt(segments, {250, 15});  // same segment again: no change
    segments->setEnabledForSegmentAtIndex(false, 0);
    // Segment 0 is disabled, so tapping it leaves index 2 selected.
    Touches::tapAt(segments, {10, 15});
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);
    // A tap on the right part of the page control advances one page: 0 to 1, then 1 to 2, then
    // stays at 2.
    Touches::tapAt(pages, {90, 10});
    Touches::tapAt(pages, {90, 10});
    Touches::tapAt(pages, {90, 10});  // already on the last page
    EXPECT_EQ(pages->currentPage(), 2);
    // The four value changes are one from the switch, one from the segments and two from the
    // pages.
    EXPECT_EQ(changes, 4);
    // The page is clamped to the last, 2; with no pages it becomes 0.
    pages->setCurrentPage(9);
    EXPECT_EQ(pages->currentPage(), 2);
    pages->setNumberOfPages(0);
    EXPECT_EQ(pages->currentPage(), 0);
}
