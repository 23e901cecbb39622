// Frame accessors, animations, label alignment, keyboard hiding and the button helpers.
#include <gtest/gtest.h>

#include "common/ui/HideKeyboard.h"
#include "common/ui/SFAdditions.h"
#include "common/ui/UIButtonBlocks.h"
#include "common/ui/UIButtonDrag.h"
#include "common/ui/UIButtonImageWithLable.h"
#include "common/ui/VerticalAlign.h"
#include "common/ui/VerticalAlignmentLabel.h"
#include "common/ui/blinksAnimation.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Moves the shared manual test clock, which drives the delays and animations checked below.
void advance(double seconds) { testsupport::manualClock().advance(seconds); }

std::shared_ptr<ui::Window> visibleWindow() {
    auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 568});
    window->makeKeyAndVisible();
    return window;
}

// A view that counts the touch sequences that reach it.
struct TouchCounter : ui::View {
    using ui::View::View;
    int ended = 0;
    void touchesEnded(const std::vector<ui::Touch>&) override { ++ended; }
};

}  // namespace

TEST(SFAdditions, SettersChangeOneFrameValueAndKeepTheRest) {
    ui::View view(ui::Rect{10, 20, 100, 50});
    // right = x + width = 10 + 100 = 110; bottom = y + height = 20 + 50 = 70.
    EXPECT_EQ(SFAdditions::right_(view), 110);
    EXPECT_EQ(SFAdditions::bottom_(view), 70);
    EXPECT_EQ(SFAdditions::size_(view), (ui::Size{100, 50}));

    SFAdditions::setRight_(view, 110);
    EXPECT_EQ(view.frame(), (ui::Rect{10, 20, 100, 50}));
    // Moves the view and keeps its width: x = 300 − 100 = 200. Likewise setBottom_(100) gives y =
    // 100 − 50 = 50.
    SFAdditions::setRight_(view, 300);
    EXPECT_EQ(view.frame(), (ui::Rect{200, 20, 100, 50}));
    SFAdditions::setBottom_(view, 100);
    EXPECT_EQ(view.frame(), (ui::Rect{200, 50, 100, 50}));
    SFAdditions::setWidth_(view, 30);
    SFAdditions::setHeight_(view, 40);
    SFAdditions::setLeft_(view, 1);
    SFAdditions::setTop_(view, 2);
    EXPECT_EQ(view.frame(), (ui::Rect{1, 2, 30, 40}));
    SFAdditions::setSize_(view, {7, 8});
    EXPECT_EQ(view.frame(), (ui::Rect{1, 2, 7, 8}));
    EXPECT_EQ(SFAdditions::left_(view), 1);
    EXPECT_EQ(SFAdditions::top_(view), 2);
    EXPECT_EQ(SFAdditions::width_(view), 7);
    EXPECT_EQ(SFAdditions::height_(view), 8);
}

TEST(SFAdditions, BlinksEndFullyShownWhateverTheCount) {
    for (int count : {0, 1, 5}) {
        auto view = std::make_shared<ui::View>();
        view->setAlpha(0.3);
        // Checked right after the call, without advancing the clock: alpha is back to 1 for counts
        // 0, 1 and 5.
        blinksAnimation::animationViewWithBlinks(view, count);
        EXPECT_EQ(view->alpha(), 1.0);
    }
    // A null view must be accepted without a crash.
    SFAdditions::animationViewWithBlinks(nullptr, 2);
}

TEST(SFAdditions, TheZoomSwellsAfterTheDelayAndComesBack) {
    auto view = std::make_shared<ui::View>();
    SFAdditions::animationViewWithZoomOutIndelaySecond(view, 1.0f);
    // Nothing changes until the delay passes: identity, then scale 1.1 at 1.0 s, then back to 1.0
    // after another 0.3 s.
    EXPECT_TRUE(view->transform().isIdentity());
    advance(1.0);
    EXPECT_EQ(view->transform(), ui::AffineTransform::scale(1.1, 1.1));
    advance(0.3);
    EXPECT_EQ(view->transform(), ui::AffineTransform::scale(1.0, 1.0));

    // A view that goes during the delay is left alone.
    std::weak_ptr<ui::View> weak;
    {
        auto gone = std::make_shared<ui::View>();
        weak = gone;
        SFAdditions::animationViewWithZoomOutIndelaySecond(gone, 0.5f);
    }
    advance(1.0);
    EXPECT_TRUE(weak.expired());
}

TEST(VerticalAlignmentLabel, TheTextRectangleMovesToTopMiddleOrBottom) {
    auto label = std::make_shared<VerticalAlignmentLabel>(ui::Rect{0, 0, 200, 100});
    label->setFont(ui::Font::systemFontOfSize(10));
    label->setText("abc");
    const double line = label->font().lineHeight();  // 11.72
    const double middle = 5 + (100 - line) / 2, bottom = 5 + 100 - line;
    EXPECT_EQ(label->verticalAlignment(), VerticalAlignmentLabel::VerticalAlignmentMiddle);
    // 0 gives top, 1 middle and 2 bottom; 5, outside that range, falls back to middle. Only y
    // moves: x stays 0 and the height stays one line.
    for (const auto& [alignment, y] : {std::pair{0, 5.0}, {1, middle}, {2, bottom}, {5, middle}}) {
        label->setVerticalAlignment(alignment);
        const ui::Rect r = label->textRectForBounds({0, 5, 200, 100}, 1);
        EXPECT_EQ(r.y(), y) << alignment;
        EXPECT_EQ(r.height(), line);
        EXPECT_EQ(r.x(), 0);
    }

    label->setVerticalAlignment(VerticalAlignmentLabel::VerticalAlignmentBottom);
    const auto texts = label->recordDrawing().operationsOfKind(ui::DrawingContext::Kind::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "abc");
    // Drawn in the label's own bounds from 0, so the bottom-aligned text's y is 100 − 11.72 =
    // 88.28, with no offset of 5.
    EXPECT_EQ(texts[0].numbers[1], 100 - line);
}

TEST(VerticalAlign, PaddingFillsTheLinesTheTextLeavesFree) {
    // At system font 10 a word of ten letters (53 points) takes a line of a 100-point label.
    ui::Label label(ui::Rect{0, 0, 100, 24});
    label.setFont(ui::Font::systemFontOfSize(10));
    label.setNumberOfLines(3);
    label.setText("abc");
    VerticalAlign::alignTop(label);
    // Each free line is filled with "\n "; three lines with one used gives two pads, after the
    // text for top and before it for bottom.
    EXPECT_EQ(label.text(), "abc\n \n ");
    label.setText("abc");
    VerticalAlign::alignBottom(label);
    EXPECT_EQ(label.text(), " \n \nabc");

    label.setNumberOfLines(2);
    const std::string full = "aaaaaaaaaa bbbbbbbbbb cccccccccc";
    label.setText(full);
    VerticalAlign::alignTop(label);
    // Three ten-letter words need three lines in a two-line label, so text that fills or overflows
    // the lines is left untouched.
    EXPECT_EQ(label.text(), full);

    // No line count or a font of no size: nothing to measure by.
    label.setText("abc");
    label.setNumberOfLines(0);
    VerticalAlign::alignBottom(label);
    EXPECT_EQ(label.text(), "abc");
    label.setNumberOfLines(2);
    label.setFont(ui::Font::systemFontOfSize(0));
    VerticalAlign::alignTop(label);
    EXPECT_EQ(label.text(), "abc");
}

TEST(HideKeyboard, ATapOnTheViewClosesTheKeyboardAndTheViewStillGetsIt) {
    auto window = visibleWindow();
    auto form = std::make_shared<TouchCounter>(ui::Rect{0, 0, 320, 568});
    window->addSubview(form);
    auto field = std::make_shared<ui::TextField>(ui::Rect{20, 20, 200, 30});
    auto notes = std::make_shared<ui::TextView>(ui::Rect{20, 60, 200, 80});
    form->addSubview(field);
    form->addSubview(notes);
    // Both inputs are registered on the same form, and each tap below closes whichever one is
    // first responder.
    HideKeyboard::hideKeyboard(field, form);
    HideKeyboard::hideKeyboard(notes, form);

    ASSERT_TRUE(field->becomeFirstResponder());
    // The tap at (160, 400) is outside both inputs; it closes the keyboard and still reaches the
    // form exactly once.
    ASSERT_TRUE(ui::Touches::tapAt(form, {160, 400}));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(form->ended, 1);

    ASSERT_TRUE(notes->becomeFirstResponder());
    ui::Touches::tapAt(form, {160, 400});
    EXPECT_FALSE(notes->isFirstResponder());
}

TEST(UIButtonImageWithLable, TheImageGoesAboveTheTitle) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    auto image = ui::Image::imageWithPixels(30, 20, std::vector<std::uint8_t>(30 * 20 * 4, 255));
    UIButtonImageWithLable::setImage(*button, image, "充值", ui::ControlStateNormal);
    EXPECT_EQ(button->imageForState(ui::ControlStateNormal), image);
    EXPECT_EQ(button->titleForState(ui::ControlStateNormal), "充值");
    // For this 30×20 image the image moves up 10 and the title down 40 and left 30.
    EXPECT_EQ(button->imageEdgeInsets, (ui::EdgeInsets{-10, 0, 0, 0}));
    EXPECT_EQ(button->titleEdgeInsets, (ui::EdgeInsets{40, -30, 0, 0}));
    EXPECT_EQ(button->imageView()->contentMode, ui::ContentMode::Center);
    EXPECT_EQ(button->titleLabel()->contentMode, ui::ContentMode::Center);
    EXPECT_EQ(button->titleLabel()->backgroundColor(), ui::Color::clearColor());
}

TEST(UIButtonBlocks, TheLatestBlockRunsOncePerTapWithTheButton) {
    auto window = visibleWindow();
    auto button = std::make_shared<ui::Button>(ui::Rect{10, 10, 80, 40});
    window->addSubview(button);
    int first = 0, second = 0;
    ui::Button* sender = nullptr;
    UIButtonBlocks::addButtonBlockControlEvent(button, ui::ControlEventTouchUpInside, [&](ui::Button&) { ++first; });
    // The second registration replaces the first block, and the block receives the tapped button
    // itself.
    UIButtonBlocks::addButtonBlockControlEvent(button, ui::ControlEventTouchUpInside, [&](ui::Button& b) {
        ++second;
        sender = &b;
    });
    ASSERT_TRUE(ui::Touches::tap(button));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(sender, button.get());

    // Each button keeps its own block.
    auto other = std::make_shared<ui::Button>(ui::Rect{100, 10, 80, 40});
    window->addSubview(other);
    int others = 0;
    UIButtonBlocks::addButtonBlockControlEvent(other, ui::ControlEventTouchUpInside, [&](ui::Button&) { ++others; });
    ui::Touches::tap(other);
    EXPECT_EQ(others, 1);
    // Tapping the other button runs only its own block and leaves second at 1.
    EXPECT_EQ(second, 1);
}

namespace {

class UIButtonDragTest : public ::testing::Test {
protected:
    // A 60×60 button at (100, 200) in a 320×568 window; its handler only counts calls.
    void SetUp() override {
        window = visibleWindow();
        button = std::make_shared<UIButtonDrag>(ui::Rect{100, 200, 60, 60});
        button->buttonHandle = [this](UIButtonDrag&) { ++handled; };
        window->addSubview(button);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<UIButtonDrag> button;
    int handled = 0;
};

}  // namespace

TEST_F(UIButtonDragTest, WithDraggingOnATapRunsTheHandlerAndADragMovesTheButtonInstead) {
    EXPECT_EQ(button->backgroundColor(), ui::Color::clearColor());
    button->dragEnable = true;
    ASSERT_TRUE(ui::Touches::tap(button));
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(button->frame(), (ui::Rect{100, 200, 60, 60}));

    // A drag from (30, 30) to (70, 30) in button points moves it 40 to the right: x 100 → 140, and
    // the handler does not run.
    ui::Touches::drag(button, {30, 30}, {70, 30});
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(button->frame(), (ui::Rect{140, 200, 60, 60}));

    // Dropped with its top 10 points below the edge, it rests 1 point inside it.
    ui::Touches::drag(button, {30, 30}, {30, -160});
    EXPECT_EQ(button->frame(), (ui::Rect{140, 1, 60, 60}));
    EXPECT_EQ(handled, 1);
}

TEST_F(UIButtonDragTest, WithDraggingOffEveryTouchEndRunsTheHandlerAndTheButtonStillSnaps) {
    // With dragging off, a drag leaves the frame alone but its touch end runs the handler once.
    ui::Touches::drag(button, {30, 30}, {70, 30});
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(button->frame(), (ui::Rect{100, 200, 60, 60}));

    struct Case {
        ui::Rect dropped;
        ui::Point rests;
    } cases[] = {
        {{100, 10, 60, 60}, {100, 1}},    // near the top
        {{-20, 10, 60, 60}, {1, 1}},      // beyond the left side at the top
        {{280, 498, 60, 60}, {259, 507}}, // beyond the right side at the bottom
        {{100, 498, 60, 60}, {100, 507}}, // near the bottom
        {{20, 200, 60, 60}, {1, 200}},    // near the left
        {{240, 200, 60, 60}, {259, 200}}, // near the right
        {{100, 300, 60, 60}, {100, 300}}, // in the open
    };
    for (const auto& c : cases) {
        button->setFrame(c.dropped);
        ui::Touches::tapAt(button, {30, 30});
        EXPECT_EQ(button->frame().origin, c.rests) << c.dropped.x() << "," << c.dropped.y();
    }
    // The opening drag plus one for each of the seven taps.
    EXPECT_EQ(handled, 1 + 7);
}
