// The pendulum's geometry and its swing chain on the manual clock.
#include "sdk/widgets/PendulumView.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/TestEnvironment.h"

namespace {

// Steps the shared manual clock that drives the pendulum's animations, so each test chooses
// exactly how much time passes between its checks.
void advance(double seconds) { testsupport::manualClock().advance(seconds); }

// Where the ball's centre is drawn, relative to its frame's centre.
ui::Point drawnShift(const ui::View& ball) { return ball.transform().apply({0, 0}); }

// A ball counts as resting when its transform moves its centre by less than 1e-9 on both axes.
bool atRest(const ui::View& ball) {
    const ui::Point shift = drawnShift(ball);
    return std::abs(shift.x) < 1e-9 && std::abs(shift.y) < 1e-9;
}

class PendulumViewTest : public ::testing::Test {
protected:
    // Each test gets a fresh 320 by 480 pendulum. Creating it already starts the swing, as the
    // first test's isAnimating check shows.
    std::shared_ptr<PendulumView> pendulum = PendulumView::create({0, 0, 320, 480});
    // The mirror balls' x positions are read before the clock moves, so later travel is measured
    // from where they rest.
    double leftMirrorX = pendulum->leftReflectionBall()->frame().x();
    double rightMirrorX = pendulum->rightReflectionBall()->frame().x();
};

}  // namespace

TEST_F(PendulumViewTest, PlacesBallsMirrorBallsAndCaptionAboutTheMiddle) {
    ASSERT_EQ(pendulum->balls().size(), 7u);
    ASSERT_EQ(pendulum->reflectionBalls().size(), 7u);
    for (int i = 0; i < 7; ++i) {
        // The balls are 14 wide and touch: seven of them make 98 points, and (320 − 98) / 2 = 111
        // centres the row. The y of 233 is (480 − 14) / 2, and each mirror ball sits 19 points
        // lower, at 252.
        EXPECT_EQ(pendulum->balls()[i]->frame(), ui::Rect(111 + 14 * i, 233, 14, 14)) << i;
        EXPECT_EQ(pendulum->reflectionBalls()[i]->frame(), ui::Rect(111 + 14 * i, 252, 14, 14)) << i;
        // A corner radius of half the 14-point side, together with clipping, makes each ball a
        // disc.
        EXPECT_EQ(pendulum->balls()[i]->layer().cornerRadius, 7);
        EXPECT_TRUE(pendulum->balls()[i]->clipsToBounds());
        EXPECT_EQ(pendulum->balls()[i]->backgroundColor(), PendulumView::defaultBallColor());
    }
    EXPECT_EQ(pendulum->leftBall(), pendulum->balls().front());
    EXPECT_EQ(pendulum->rightBall(), pendulum->balls().back());
    // The eighth subview is the caption. It is 200 wide, centred by (320 − 200) / 2 = 60, and its
    // top is level with the balls' row.
    const auto& last = pendulum->subviews().at(7);
    EXPECT_EQ(last->frame(), ui::Rect(60, 233, 200, 100));
    EXPECT_EQ(pendulum->backgroundColor(), ui::Color::clearColor());
    EXPECT_TRUE(pendulum->isAnimating());
}

TEST_F(PendulumViewTest, SwingsLeftOutAndBackThenRightInEightTenthsOfASecond) {
    struct Moment {
        double at;  // seconds since creation
        double leftShiftX, leftShiftY, rightShiftX, leftMirrorTravel, rightMirrorTravel;
    };
    // At the peak the ball hangs level with its pivot 28 points above its resting centre.
    const Moment moments[] = {
        {0.2, -28, -28, 0, -28, 0},
        {0.4, 0, 0, 0, 0, 0},
        {0.6, 0, 0, 28, 0, 28},
        {0.8, 0, 0, 0, 0, 0},
        {1.0, -28, -28, 0, -28, 0},
    };
    // The cycle lasts 0.8 s: the left ball is out by 0.2 and back by 0.4, then the right ball is
    // out by 0.6 and back by 0.8. At 1.0 the cycle has started again.
    double now = 0;
    for (const auto& m : moments) {
        // The extra 1e-6 lands just past each moment, so a step due at exactly that time has
        // already run. Setting now to the same offset keeps every advance relative.
        advance(m.at - now + 1e-6);
        now = m.at + 1e-6;
        EXPECT_NEAR(drawnShift(*pendulum->leftBall()).x, m.leftShiftX, 1e-4) << m.at;
        EXPECT_NEAR(drawnShift(*pendulum->leftBall()).y, m.leftShiftY, 1e-4) << m.at;
        EXPECT_NEAR(drawnShift(*pendulum->rightBall()).x, m.rightShiftX, 1e-4) << m.at;
        // The mirror balls move through their frames rather than a transform, and they travel the
        // same 28 points in x as their ball.
        EXPECT_NEAR(pendulum->leftReflectionBall()->frame().x() - leftMirrorX, m.leftMirrorTravel, 1e-9) << m.at;
        EXPECT_NEAR(pendulum->rightReflectionBall()->frame().x() - rightMirrorX, m.rightMirrorTravel, 1e-9) << m.at;
    }
    // The way back eases in: half-way through it the ball is still mostly out.
    advance(0.1);
    // At 1.1 s the ball is half-way back from the 1.0 peak of −28. An eased-in return keeps x
    // below −20.
    EXPECT_LT(drawnShift(*pendulum->leftBall()).x, -20);
}

TEST_F(PendulumViewTest, StopMidSwingLetsTheBallReturnAndThenNothingMoves) {
    // At 0.1 s the left ball is half-way out when the swing is stopped.
    advance(0.1);
    pendulum->stopAnimating();
    EXPECT_FALSE(pendulum->isAnimating());
    advance(0.2);
    // At 0.3 s the ball is still on its way back, so stopping finishes the current swing rather
    // than ending the motion at once.
    EXPECT_FALSE(atRest(*pendulum->leftBall())) << "the ball swings back rather than jumping";
    advance(0.2);
    // From 0.5 s onward, for two more seconds, neither the balls nor the mirror balls move again:
    // the chain ended after that swing.
    for (double t = 0; t < 2; t += 0.1) {
        advance(0.1);
        EXPECT_TRUE(atRest(*pendulum->leftBall()));
        EXPECT_TRUE(atRest(*pendulum->rightBall()));
        EXPECT_DOUBLE_EQ(pendulum->leftReflectionBall()->frame().x(), leftMirrorX);
        EXPECT_DOUBLE_EQ(pendulum->rightReflectionBall()->frame().x(), rightMirrorX);
    }

    pendulum->startAnimating();
    EXPECT_TRUE(pendulum->isAnimating());
    advance(0.2);
    // A restart begins at the left ball's outward swing, whatever was moving at the stop.
    EXPECT_NEAR(drawnShift(*pendulum->leftBall()).x, -28, 1e-4) << "a restart begins with the left ball";
    EXPECT_TRUE(atRest(*pendulum->rightBall()));
}

TEST_F(PendulumViewTest, RestartingWhileTheBallStillReturnsRunsOneChain) {
    advance(0.1);
    pendulum->stopAnimating();
    // Here the restart comes while the left ball is still returning, and the second start call is
    // ignored.
    pendulum->startAnimating();
    pendulum->startAnimating();  // already animating: nothing new
    // One chain: the left ball swings from where it was, then the right ball follows 0.4 s later,
    // and never both at once.
    for (double t = 0; t < 1.6; t += 0.05) {
        advance(0.05);
        // The check runs every 0.05 s for 1.6 s, which is two full cycles. At no step are both
        // balls off rest at once.
        EXPECT_FALSE(!atRest(*pendulum->leftBall()) && !atRest(*pendulum->rightBall())) << t;
    }
}

TEST_F(PendulumViewTest, AnchorPointMovesThePivotNotTheView) {
    auto ball = std::make_shared<ui::View>(ui::Rect{10, 10, 14, 14});
    // A y anchor of −1.5 puts the pivot above the ball. Both the frame and the drawn place stay as
    // they were, and only the point the rotation turns about changes.
    pendulum->setAnchorPoint({0.5, -1.5}, *ball);
    EXPECT_EQ(ball->frame(), ui::Rect(10, 10, 14, 14));
    EXPECT_TRUE(atRest(*ball));
}
