/*
 * Tests menuView, a menu cell with an icon, a title, a description and a select button that covers
 * the whole cell. The first test checks that every tap goes through the button to selectBtnHanble
 * with menuID. The next two check where the grid and quick-bar layouts place each subview, and
 * which colours setMenuViewSelectedStatus gives. The last checks how the renew layout places the
 * description relative to maskView. Each test creates a view from a frame, calls one layout or
 * status method, then reads frames or text colours.
 */
#include "shell/home/menuView.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/util/GColor.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"

namespace {

// Compares each edge within 0.01, because these layouts produce fractions such as 11.625 and 320/3
// that exact equality would reject after rounding.
void expectRect(const ui::Rect& actual, const ui::Rect& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 0.01);
    EXPECT_NEAR(actual.y(), expected.y(), 0.01);
    EXPECT_NEAR(actual.width(), expected.width(), 0.01);
    EXPECT_NEAR(actual.height(), expected.height(), 0.01);
}

}  // namespace

// The window is made key and visible so that tapAt can hit-test. The layout runs before the centre
// points are read, because those points come from the laid-out frames.
TEST(menuViewTest, ATapAnywhereRunsTheHandlerOnceWithTheId) {
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    auto item = menuView::create({0, 0, 80, 77.5});
    window->addSubview(item);
    item->layoutSubviewsImageUpTextDown();
    item->menuID = 7;
    std::vector<std::uint64_t> taps;
    item->selectBtnHanble = [&](std::uint64_t id) { taps.push_back(id); };

    // On the icon, on the title and in a corner: the covering button takes each tap.
    for (const ui::Point p : {item->menuImageView()->center(), item->menuTextLable()->center(), ui::Point{2, 2}}) {
        // ASSERT inside the loop stops at the first point that no view takes, instead of failing
        // later on a shorter taps vector.
        ASSERT_TRUE(ui::Touches::tapAt(item, p));
    }
    EXPECT_EQ(taps, (std::vector<std::uint64_t>{7, 7, 7}));
    // The button is the last subview, so it lies above the icon and the title; that is why taps on
    // them reach the button.
    EXPECT_EQ(item->subviews().back(), item->selectButton());

    // With the handler cleared, the tap is still taken but nothing is recorded, so a null handler
    // must be tolerated.
    item->selectBtnHanble = nullptr;
    EXPECT_TRUE(ui::Touches::tapAt(item, {2, 2}));
    EXPECT_EQ(taps.size(), 3u);
}

TEST(menuViewTest, GridAndQuickBarLayoutsPlaceIconAndTitle) {
    auto grid = menuView::create({0, 0, 80, 77.5});
    grid->layoutSubviewsImageUpTextDown();
    // For an 80 x 77.5 cell: the icon is 32 wide at x 24, which is (80 - 32) / 2. Its y of 11.625
    // is 77.5 × 0.15, and the title starts at its bottom, 11.625 + 31 = 42.625, with a height of
    // 23.25, which is 77.5 × 0.3.
    expectRect(grid->menuImageView()->frame(), {24, 11.625, 32, 31});
    expectRect(grid->menuTextLable()->frame(), {0, 42.625, 80, 23.25});
    expectRect(grid->selectButton()->frame(), {0, 0, 80, 77.5});

    auto bar = menuView::create({0, 0, 320.0 / 3, 86});
    bar->layoutSubviewsImageUpTextDownBottom();
    const auto icon = bar->menuImageView()->frame();
    // For a bar cell 320/3 wide and 86 high: the icon is half the cell width, at x one quarter of
    // it, so it is centred. It is 43 high (half of 86), with y at 30.1 less half its height.
    expectRect(icon, {320.0 / 3 * 0.25, 30.1 - 21.5, 320.0 / 6, 43});
    EXPECT_NEAR(bar->menuTextLable()->frame().y(), icon.maxY() + 8, 0.01);
}

// Statuses 0, 2 and -1 all give the same colour pair; only 1 gives the other. The << prints the
// status that failed.
TEST(menuViewTest, OnlyStatusOneGivesTheNormalLook) {
    auto item = menuView::create({0, 0, 100, 100});
    for (const std::int32_t status : {0, 2, -1}) {
        item->setMenuViewSelectedStatus(status);
        EXPECT_EQ(item->menuTextLable()->textColor(), GColor::colorWithHexString("E21932")) << status;
        EXPECT_EQ(item->menuTextDescribleLable()->textColor(), GColor::colorWithHexString("E21932")) << status;
    }
    item->setMenuViewSelectedStatus(1);
    EXPECT_EQ(item->menuTextLable()->textColor(), GColor::colorWithHexString("767676"));
    EXPECT_EQ(item->menuTextDescribleLable()->textColor(), GColor::colorWithHexString("C6C6C6"));
}

// With flag 0 the description is 130 wide and centred on the mask's centre, 10 points lower. With
// flag 1 it gets a fixed frame inset 10 on each side of the 200-wide view (10 + 180 + 10).
TEST(menuViewTest, RenewWithFlagZeroCentresTheDescriptionUnderTheMark) {
    auto item = menuView::create({0, 0, 200, 100});
    item->layoutSubviewsTitleTextUpDesTextBottomRenew(0);
    const auto mark = item->maskView()->center();
    const auto description = item->menuTextDescribleLable()->frame();
    EXPECT_DOUBLE_EQ(description.width(), 130);
    EXPECT_DOUBLE_EQ(description.midX(), mark.x);
    EXPECT_DOUBLE_EQ(description.midY(), mark.y + 10);

    item->layoutSubviewsTitleTextUpDesTextBottomRenew(1);
    expectRect(item->menuTextDescribleLable()->frame(), {10, 34, 180, 50});
}
