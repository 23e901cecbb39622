/*
 * Tests a cubic Bézier timing curve and keyed property animations driven by the test environment's
 * manual clock at 60 frames a second. The fixture makes animations whose setter records every
 * written value and whose completion records whether each one ended by finishing. Tests then check
 * frame counts, final values and the order of endings as animations are attached to a view under a
 * string key.
 */
#include "platform/ui/PropertyAnimation.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "tests/support/TestEnvironment.h"

namespace {

using ui::CubicBezierTiming;
using ui::PropertyAnimation;

// Each case pairs a curve with an elapsed fraction x and the height y that valueAt must give
// within 1e-5.
TEST(CubicBezierTiming, GivesTheCurvesHeightAtTheElapsedPart) {
    struct Case {
        CubicBezierTiming timing;
        double x;
        double y;
    };
    const Case cases[] = {
        {CubicBezierTiming::linear(), 0.3, 0.3},
        // Symmetric about the middle.
        {{0.42, 0, 0.58, 1}, 0.5, 0.5},
        {{0.42, 0, 0.58, 1}, 0.25, 0.129162},
        // Rises fast and flattens: two thirds of the change in the first tenth.
        {{0.12, 1.0, 0.11, 0.94}, 0.1, 0.643169},
        {{0.12, 1.0, 0.11, 0.94}, 0.0, 0.0},
        {{0.12, 1.0, 0.11, 0.94}, 1.0, 1.0},
        // Outside 0...1 the elapsed part is clamped.
        {{0.12, 1.0, 0.11, 0.94}, -2, 0.0},
        {{0.12, 1.0, 0.11, 0.94}, 7, 1.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.timing.valueAt(c.x), c.y, 1e-5) << c.x;
}

class PropertyAnimationTest : public ::testing::Test {
protected:
    std::shared_ptr<PropertyAnimation> animation(double to, double duration) {
        auto made = PropertyAnimation::create({"test.value", [this](ui::View&, double value) { written.push_back(value); }});
        made->toValue = to;
        made->duration = duration;
        made->completion = [this](bool finished) { endings.push_back(finished); };
        return made;
    }

    std::shared_ptr<ui::View> view = std::make_shared<ui::View>();
    std::vector<double> written;
    std::vector<bool> endings;
};

}  // namespace

TEST_F(PropertyAnimationTest, WritesEveryFrameAndEndsOnTheExactValue) {
    auto counting = animation(10, 0.5);
    PropertyAnimation::add(view, "k", counting);
    // Adding writes the starting value at once, before any clock time passes.
    EXPECT_EQ(written, std::vector<double>{0});
    // 0.255 s is past the fifteenth frame at 0.25 s and short of the sixteenth at about 0.267 s,
    // so the count does not hinge on rounding at 0.25.
    testsupport::manualClock().advance(0.255);
    // Fifteen frames at 60 a second, linearly: 1/60 s is a third of a unit.
    ASSERT_EQ(written.size(), 16u);
    EXPECT_NEAR(written.back(), 5.0, 1e-9);
    EXPECT_EQ(PropertyAnimation::animationForKey(*view, "k"), counting);

    // Running well past the half-second duration: the last write is exactly 10, not a value a
    // frame short, and completion reports true once.
    testsupport::manualClock().advance(1.0);
    EXPECT_EQ(written.back(), 10.0);
    EXPECT_EQ(endings, std::vector<bool>{true});
    EXPECT_FALSE(counting->isRunning());
    EXPECT_EQ(PropertyAnimation::animationForKey(*view, "k"), nullptr);
    // Once finished it is off the key and the clock no longer reaches it, so further time writes
    // nothing.
    const auto frames = written.size();
    testsupport::manualClock().advance(1.0);
    EXPECT_EQ(written.size(), frames);
}

TEST_F(PropertyAnimationTest, ANewAnimationUnderTheSameKeyReplacesTheOneRunning) {
    auto first = animation(100, 3);
    PropertyAnimation::add(view, "k", first);
    auto other = animation(7, 3);
    PropertyAnimation::add(view, "other key", other);
    testsupport::manualClock().advance(0.5);

    auto second = animation(5, 1);
    PropertyAnimation::add(view, "k", second);
    // Replacing under the same key ends the first at once with false, while the animation under
    // the other key keeps going.
    EXPECT_EQ(endings, std::vector<bool>{false});
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(other->isRunning());
    EXPECT_EQ(PropertyAnimation::animationForKey(*view, "k"), second);

    written.clear();
    testsupport::manualClock().advance(1.001);
    // Only the second and the other key's animation write from now on: 60 frames each.
    EXPECT_EQ(written.size(), 120u);
    // The second, 1 s long, finishes with true; the other, 3 s long, has run only 1.501 s, so it
    // adds no ending.
    EXPECT_EQ(endings, (std::vector<bool>{false, true}));
}

TEST_F(PropertyAnimationTest, AnAnimationWhoseViewWentStopsWithoutWriting) {
    auto counting = animation(10, 1);
    PropertyAnimation::add(view, "k", counting);
    // With the fixture's pointer to the view dropped, the next frame ends the animation with false
    // and writes nothing.
    view.reset();
    written.clear();
    testsupport::manualClock().advance(2.0);
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(endings, std::vector<bool>{false});
    EXPECT_FALSE(counting->isRunning());
}
