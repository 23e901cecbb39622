#include "common/ui/BlockingIndicator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ui/HUD.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "tests/common/ui/TwoTabWindowTest.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::ProgressHUD;

bool networkActivity() { return ui::Application::sharedApplication().networkActivityIndicatorVisible; }

// The indicator on show over the top-most screen, or nothing.
std::shared_ptr<ProgressHUD> indicatorOnShow() { return ProgressHUD::HUDForView(HUD::rootView()); }

// A screen that shows its indicator as its view loads, as screens that ask for their data then do.
class LoadingScreen : public ui::ViewController {
public:
    void viewDidLoad() override {
        ui::ViewController::viewDidLoad();
        loading = BlockingIndicator::showFor(*this);
    }
    BlockingIndicator loading;
};

class BlockingIndicatorTest : public testsupport::TwoTabWindowTest {};

}  // namespace

TEST_F(BlockingIndicatorTest, GoesWithItsHoldAndLeavesANewerIndicatorAlone) {
    auto held = BlockingIndicator::show();
    const auto indicator = indicatorOnShow();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->labelText(), HUD::defaultIndicatorText);
    EXPECT_TRUE(networkActivity());
    held.hide();
    EXPECT_TRUE(indicator->isHiding());
    EXPECT_FALSE(networkActivity());
    held.hide();  // nothing held any more

    {
        const auto destroyed = BlockingIndicator::show();
    }
    EXPECT_EQ(indicatorOnShow(), nullptr);

    // Assigned over: the earlier indicator goes, the later one stays until its own end.
    held = BlockingIndicator::show();
    const auto earlier = indicatorOnShow();
    held = BlockingIndicator::show();
    const auto later = indicatorOnShow();
    EXPECT_TRUE(earlier->isHiding());
    ASSERT_NE(later, nullptr);
    EXPECT_NE(later, earlier);
    held = BlockingIndicator();
    EXPECT_TRUE(later->isHiding());

    // An older hold whose indicator a newer one replaced hides nothing of the newer one's, on the
    // same screen or on a screen presented since, and leaves the network activity on for it.
    auto older = BlockingIndicator::show();
    auto newer = BlockingIndicator::show();
    const auto replacing = indicatorOnShow();
    older.hide();
    EXPECT_FALSE(replacing->isHiding());
    EXPECT_TRUE(networkActivity());
    newer.hide();

    older = BlockingIndicator::show();
    const auto below = indicatorOnShow();
    auto modal = std::make_shared<ui::ViewController>();
    tabs->presentViewController(modal, false);
    newer = BlockingIndicator::show();
    const auto above = indicatorOnShow();
    ASSERT_NE(above, nullptr);
    EXPECT_NE(above, below);
    older = BlockingIndicator();
    EXPECT_TRUE(below->isHiding());
    EXPECT_FALSE(above->isHiding());
    EXPECT_TRUE(networkActivity());
    newer.hide();
    EXPECT_FALSE(networkActivity());
}

TEST_F(BlockingIndicatorTest, AScreensHoldGoesAsTheScreenBeginsToDisappearInAnyWay) {
    struct Case {
        std::string way;
        std::function<void(const std::shared_ptr<ui::ViewController>& screen)> leave;
    };
    const std::vector<Case> cases = {
        {"popped", [&](const auto&) { first->popViewControllerAnimated(true); }},
        {"covered by a push", [&](const auto&) { first->pushViewController(std::make_shared<ui::ViewController>(), true); }},
        {"another tab chosen", [&](const auto&) { tabs->userSelectedIndex(1); }},
        {"covered by a presented screen",
         [&](const auto& screen) { screen->presentViewController(std::make_shared<ui::ViewController>(), true); }},
        {"the window's root replaced", [&](const auto&) { window->setRootViewController(std::make_shared<ui::ViewController>()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        makeWindow();
        // Loaded as it is pushed: the push makes the screen below disappear, which leaves it be.
        auto screen = std::make_shared<LoadingScreen>();
        first->pushViewController(screen, true);
        const auto indicator = indicatorOnShow();
        ASSERT_NE(indicator, nullptr);
        EXPECT_FALSE(indicator->isHiding());
        // Another screen disappearing leaves it be too: one that covered it only in part.
        auto overlay = std::make_shared<ui::ViewController>();
        overlay->modalPresentationStyle = ui::ModalPresentationStyle::OverFullScreen;
        screen->presentViewController(overlay, false);
        overlay->dismissViewControllerAnimated(false);
        EXPECT_FALSE(indicator->isHiding());

        c.leave(screen);
        EXPECT_TRUE(indicator->isHiding());
        EXPECT_FALSE(networkActivity());
        testsupport::manualClock().advance(ProgressHUD::fadeDuration + 0.01);
        EXPECT_EQ(indicator->superview(), nullptr);
    }
}

TEST_F(BlockingIndicatorTest, AScreensHoldGoesWithTheScreenAndAPresentedOneWithItsDismissal) {
    // Destroyed without ever appearing.
    auto unseen = std::make_shared<LoadingScreen>();
    unseen->view();
    const auto indicator = indicatorOnShow();
    ASSERT_NE(indicator, nullptr);
    unseen.reset();
    EXPECT_TRUE(indicator->isHiding());

    // A screen presented in a stack of its own, dismissed: its indicator went over its own stack.
    auto screen = std::make_shared<LoadingScreen>();
    auto stack = std::make_shared<ui::NavigationController>(screen);
    tabs->presentViewController(stack, false);
    const auto presented = indicatorOnShow();
    ASSERT_NE(presented, nullptr);
    EXPECT_EQ(presented->superview(), stack->view());
    stack->dismissViewControllerAnimated(false);
    EXPECT_TRUE(presented->isHiding());
}
