// XSUtility's separator line and the layout scaling for the 750 x 1334-pixel screen.
#include <gtest/gtest.h>

#include "common/util/XSUtility.h"
#include "platform/ui/Screen.h"

// The line takes the given origin, the view's full width and a half-point height, whatever the
// view's own origin is. A null view has to be accepted without failing.
TEST(XSUtilityViews, ASeparatorLineSpansTheViewAtThePoint) {
    auto view = std::make_shared<ui::View>(ui::Rect{30, 40, 200, 100});
    XSUtility::addLineViewFor(view, {10, 30});
    ASSERT_EQ(view->subviews().size(), 1u);
    const auto& line = view->subviews()[0];
    EXPECT_EQ(line->frame(), (ui::Rect{10, 30, 200, 0.5}));
    EXPECT_EQ(line->backgroundColor(), (ui::Color{19 / 255.0, 20 / 255.0, 20 / 255.0, 1}));
    XSUtility::addLineViewFor(nullptr, {0, 0});
}

// Only 375 x 667 points at scale 2 scales, mapping 320 to 375 and 568 to 667. The same points at
// scale 3, or any other screen, keep the value.
TEST(XSUtilityViews, LayoutValuesScaleOnlyOnThe750By1334PixelScreen) {
    struct Case {
        ui::Size points;
        double scale;
        double horizontal, vertical;
    } cases[] = {
        {{375, 667}, 2, 375, 667},
        {{320, 568}, 2, 320, 568},
        {{414, 736}, 3, 320, 568},
        {{375, 667}, 3, 320, 568},
    };
    for (const auto& c : cases) {
        ui::Screen::mainScreen().setSize(c.points);
        ui::Screen::mainScreen().setScale(c.scale);
        EXPECT_DOUBLE_EQ(XSUtility::calcuteLayoutHorizontalValueInCurrentScreenWithValue(320), c.horizontal);
        EXPECT_DOUBLE_EQ(XSUtility::calcuteLayoutVerticalValueInCurrentScreenWithValue(568), c.vertical);
    }
}
