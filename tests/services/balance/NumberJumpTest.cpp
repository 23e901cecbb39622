/*
 * Tests two things. First, that bezierCurvePoint evaluates a cubic Bézier curve through four
 * control points. Second, that NumberJump, driven by the test environment's manual clock, writes
 * its label as whole numbers with two decimals while it runs. Once the set duration has passed, it
 * writes the exact target value. Starting a new jump replaces the one already running.
 */
#include "services/balance/NumberJump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestEnvironment.h"

namespace {

// These are the control points of the CSS "ease" timing curve. P0 (0,0) and P3 (1,1) pin the ends,
// and P1 and P2 shape the easing in between.
const std::array<ui::Point, 4> kEasing{ui::Point{0, 0}, {0.25, 0.1}, {0.25, 1.0}, {1.0, 1.0}};

// The length must be over three, so "0.00" counts as whole but a bare ".00" does not.
bool endsInWholeNumber(const std::string& text) { return text.size() > 3 && text.substr(text.size() - 3) == ".00"; }

}  // namespace

TEST(BezierCurvePoint, FollowsTheCubicThroughItsControlPoints) {
    const std::pair<float, ui::Point> cases[] = {
        {0.0f, {0, 0}}, {0.5f, {0.3125, 0.5375}}, {1.0f, {1, 1}}, {0.25f, {0.15625, 0.1984375}}};
    for (const auto& [t, point] : cases) {
        const ui::Point at = bezierCurvePoint(kEasing, t);
        EXPECT_NEAR(at.x, point.x, 1e-6) << t;
        EXPECT_NEAR(at.y, point.y, 1e-6) << t;
    }
}

TEST(NumberJump, ShowsWholeNumbersUntilItEndsOnTheExactValue) {
    auto label = std::make_shared<ui::Label>();
    auto jump = NumberJump::create(label);
    jump->jumpNumberWithDuration(1, 0, 12.34f);
    EXPECT_EQ(label->text(), "0.00");

    std::vector<std::string> shown;
    // Ninety-nine ticks of 0.01 s reach 0.99 s, just short of the 1 s duration. Only changes of
    // text are recorded.
    for (int step = 0; step < 99; ++step) {
        testsupport::manualClock().advance(0.01);
        if (shown.empty() || shown.back() != label->text()) shown.push_back(label->text());
    }
    // Not yet the end after 0.99 s: whole numbers only, rising.
    for (const auto& text : shown) EXPECT_TRUE(endsInWholeNumber(text)) << text;
    EXPECT_EQ(shown.back(), "12.00");
    // At least ten distinct values means the label climbed in steps rather than jumping straight
    // to the end.
    EXPECT_GE(shown.size(), 10u);
    // This brings the clock to 1.01 s, past the duration, so the exact target is shown.
    testsupport::manualClock().advance(0.02);
    EXPECT_EQ(label->text(), "12.34");
}

TEST(NumberJump, TheDefaultJumpRunsFiveSecondsToAThousandAndARestartBeginsAgain) {
    auto label = std::make_shared<ui::Label>();
    auto jump = NumberJump::create(label);
    jump->jumpNumber();
    testsupport::manualClock().advance(2.5);
    EXPECT_TRUE(endsInWholeNumber(label->text()));
    // Halfway through the default run, the shown value has already passed 500.
    EXPECT_GT(std::stof(label->text()), 500);

    // The first step comes at once, cut to a whole number.
    jump->jumpNumberWithDuration(2, 7.5f, 7.5f);
    EXPECT_EQ(label->text(), "7.00");
    testsupport::manualClock().advance(1.0);
    EXPECT_EQ(label->text(), "7.00");
    // This brings the new jump's clock to 2.1 s, past its 2 s duration.
    testsupport::manualClock().advance(1.1);
    EXPECT_EQ(label->text(), "7.50");
    // Nothing of the first jump is left to run.
    testsupport::manualClock().advance(5.0);
    EXPECT_EQ(label->text(), "7.50");
}
