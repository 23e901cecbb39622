/*
 * Tests pull-to-refresh on a scroll view, and the presenting, replacing and dismissing of a
 * centred popup on a view controller. Both run inside a window that SetUp makes key and visible
 * with the controller as root.
 */
#include <gtest/gtest.h>

#include "platform/ui/PopupPresenter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Touches.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

class PullAndPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
};

}  // namespace

TEST_F(PullAndPopupTest, APullFromTheTopRefreshesOnceUntilItEnds) {
    auto scroll = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, 320, 400});
    scroll->setContentSize({320, 1000});
    screen->view()->addSubview(scroll);
    int refreshes = 0;
    auto header = ui::RefreshHeader::attach(scroll, [&] { ++refreshes; });

    // Half the pull distance is not enough; the next drag goes 10 points past it and starts
    // exactly one refresh.
    ui::Touches::drag(scroll, {100, 100}, {100, 100 + ui::RefreshHeader::kPullDistance / 2});
    EXPECT_EQ(refreshes, 0);
    ui::Touches::drag(scroll, {100, 100}, {100, 100 + ui::RefreshHeader::kPullDistance + 10});
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(header->isRefreshing());
    // While refreshing, another pull starts nothing until endRefreshing.
    ui::Touches::drag(scroll, {100, 100}, {100, 200});
    EXPECT_EQ(refreshes, 1);

    header->endRefreshing();
    // Away from the top a pull scrolls the content back instead.
    scroll->setContentOffset({0, 300});
    ui::Touches::drag(scroll, {100, 100}, {100, 200});
    EXPECT_EQ(refreshes, 1);
    scroll->setContentOffset({0, 0});
    ui::Touches::drag(scroll, {100, 100}, {100, 200});
    EXPECT_EQ(refreshes, 2);
}

TEST_F(PullAndPopupTest, APopupIsCentredReplacedAndDismissed) {
    int dismissed = 0;
    auto first = std::make_shared<ui::View>(ui::Rect{0, 0, 100, 60});
    ui::PopupPresenter::present(first, *screen, [&] { ++dismissed; });
    EXPECT_EQ(ui::PopupPresenter::presentedPopup(*screen), first);
    EXPECT_EQ(first->center(), screen->view()->bounds().center());

    auto second = std::make_shared<ui::View>(ui::Rect{0, 0, 100, 60});
    // The second replaces the first at once, taking it out of the window, but the first's dismiss
    // callback runs only after kDuration on the clock.
    ui::PopupPresenter::present(second, *screen);
    EXPECT_EQ(ui::PopupPresenter::presentedPopup(*screen), second);
    EXPECT_EQ(first->window(), nullptr);
    EXPECT_EQ(dismissed, 0);
    testsupport::manualClock().advance(ui::PopupPresenter::kDuration);
    EXPECT_EQ(dismissed, 1);

    ui::PopupPresenter::dismiss(*screen);
    EXPECT_EQ(ui::PopupPresenter::presentedPopup(*screen), nullptr);
    EXPECT_EQ(second->window(), nullptr);
    // Dismissing with no popup shown has no expectation: it must just return.
    ui::PopupPresenter::dismiss(*screen);
}
