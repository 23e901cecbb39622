// The services tab's navigation transition: its pan pops, only while attached.
#include "services/business/WaveTransition.h"

#include <gtest/gtest.h>

#include "platform/ui/Screen.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

TEST(WaveTransitionTest, ADragToTheRightOverAThirdOfTheWidthPops) {
    testsupport::installManualClock();
    // A 320-point width puts a third at about 106.7 points, the bound the drags below fall on
    // either side of.
    ui::Screen::mainScreen().setSize({320, 568});
    auto window = std::make_shared<ui::Window>();
    auto stack = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window->setRootViewController(stack);
    window->makeKeyAndVisible();
    WaveTransition transition;
    transition.attachInteractiveGestureToNavigationController(stack);
    auto pushed = std::make_shared<ui::ViewController>();
    stack->pushViewController(pushed, false);
    window->layoutIfNeeded();

    // 80 points stays under the third, so the pushed controller remains on top.
    ui::Touches::drag(stack->view(), {10, 300}, {90, 300});
    EXPECT_EQ(stack->topViewController(), pushed);
    // 120 points passes the third and pops it.
    ui::Touches::drag(stack->view(), {10, 300}, {130, 300});
    EXPECT_NE(stack->topViewController(), pushed);

    // Once detached, the pan no longer acts: the controller is pushed again and even a 190-point
    // drag leaves it on top.
    transition.detachInteractiveGesture();
    stack->pushViewController(pushed, false);
    ui::Touches::drag(stack->view(), {10, 300}, {200, 300});
    EXPECT_EQ(stack->topViewController(), pushed);
}
