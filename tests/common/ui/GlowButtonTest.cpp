/*
 * Tests GlowButton by stepping its repeating glow timer with the test environment's manual clock.
 * The first test checks the starting shadow, step and timer settings, and that the button still
 * sends touch-up-inside to a target once it sits in a window. The second runs 400 timer steps and
 * expects the shadow radius to swing between about 0.1 and 7, turning back each time. The third
 * checks that dropping the last owner frees the button and invalidates its timer, so the timer
 * holds no strong reference to it.
 */
#include "common/ui/GlowButton.h"

#include <gtest/gtest.h>

#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Each step moves the clock by exactly one glowInterval, so each step fires the timer once; in the
// second test one tick grows the radius by one glowDelta.
void tick(int times = 1) {
    for (int i = 0; i < times; ++i) testsupport::manualClock().advance(GlowButton::glowInterval);
}

}  // namespace

TEST(GlowButton, StartsWithAWhiteShadowAndAPlainButtonsBehaviour) {
    auto button = GlowButton::buttonWithType(ui::ButtonType::Custom);
    EXPECT_EQ(button->buttonType(), ui::ButtonType::Custom);
    EXPECT_EQ(button->layer().shadowColor, ui::Color::whiteColor());
    EXPECT_EQ(button->layer().shadowOffset, (ui::Size{1, 1}));
    EXPECT_DOUBLE_EQ(button->layer().shadowOpacity, 0.9);
    EXPECT_FLOAT_EQ(button->glowDelta(), 0.2f);
    ASSERT_NE(button->timer(), nullptr);
    EXPECT_TRUE(button->timer()->repeats());
    EXPECT_DOUBLE_EQ(button->timer()->timeInterval(), 0.05);

    // The button gets a 40 x 40 frame inside a key, visible window before the tap, so Touches::tap
    // has an on-screen view to hit.
    auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 568});
    window->makeKeyAndVisible();
    button->setFrame({10, 10, 40, 40});
    window->addSubview(button);
    int taps = 0;
    button->addTarget([&](ui::Control&) { ++taps; }, ui::ControlEventTouchUpInside);
    EXPECT_TRUE(ui::Touches::tap(button));
    EXPECT_EQ(taps, 1);
}

TEST(GlowButton, GlowSwellsAboveSevenAndShrinksBelowATenthOverAndOver) {
    auto button = GlowButton::buttonWithType(ui::ButtonType::Custom);
    const double start = button->layer().shadowRadius;
    const int before = button->displayRequests();
    tick();
    // One tick adds one glowDelta: start + 0.2.
    EXPECT_NEAR(button->layer().shadowRadius, start + 0.2, 1e-6);
    EXPECT_GT(button->displayRequests(), before);

    // highest starts at 0 and lowest at 100, so the first sample replaces both.
    double highest = 0;
    double lowest = 100;
    int turns = 0;
    float lastDelta = button->glowDelta();
    for (int i = 0; i < 400; ++i) {
        tick();
        const double r = button->layer().shadowRadius;
        highest = std::max(highest, r);
        lowest = std::min(lowest, r);
        // A change of glowDelta marks one reversal. 400 ticks of 0.2 move the radius 80 points in
        // all, about eleven 7-point sweeps, so at least 4 turns is a loose bound.
        if (button->glowDelta() != lastDelta) ++turns;
        lastDelta = button->glowDelta();
    }
    // The radius turns only after crossing a bound, so the peak passes 7 by less than one 0.2 step
    // plus a little slack, and the low point falls below 0.1 by the same margin.
    EXPECT_GT(highest, 7.0);
    EXPECT_LT(highest, 7.0 + 0.21);
    EXPECT_LT(lowest, 0.1);
    EXPECT_GT(lowest, 0.1 - 0.21);
    EXPECT_GE(turns, 4);
}

TEST(GlowButton, ADroppedButtonStopsItsTimer) {
    auto button = GlowButton::buttonWithType(ui::ButtonType::Custom);
    std::weak_ptr<GlowButton> weak = button;
    auto timer = button->timer();
    tick(3);
    button.reset();
    // Ticking again after the reset checks that the invalidated timer stays quiet once its button
    // is gone.
    EXPECT_TRUE(weak.expired());  // the timer does not keep the button
    EXPECT_FALSE(timer->isValid());
    tick(3);
}
