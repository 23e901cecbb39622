/*
 * Timer tests run on the shared run loop, which is driven by the manual clock from the test
 * support: advancing that clock fires whatever has fallen due, so firing times can be checked
 * exactly. They cover repeating and one-shot timers, the run loop keeping a scheduled timer alive,
 * firing by hand, and timers that only start once schedule is called.
 */
#include "platform/core/Timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/TestEnvironment.h"

using core::Timer;

TEST(Timer, RepeatingTimerFiresOncePerIntervalUntilInvalidated) {
    auto& clock = testsupport::manualClock();
    const double start = clock.now();
    std::vector<double> firedAt;
    auto timer = Timer::scheduledTimer(3.0, true, [&](Timer&) { firedAt.push_back(clock.now() - start); });
    clock.advance(2.9);
    EXPECT_TRUE(firedAt.empty());
    // Moving from 2.9 to 9.1 seconds records 3, 6 and 9, so each firing happens at its own due
    // time and not at the end of the advance.
    clock.advance(6.2);
    EXPECT_EQ(firedAt, (std::vector<double>{3.0, 6.0, 9.0}));
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    clock.advance(10.0);
    EXPECT_EQ(firedAt.size(), 3u);
}

TEST(Timer, OneShotTimerFiresOnceAndInvalidatesItself) {
    int fired = 0;
    auto timer = Timer::scheduledTimer(1.0, false, [&](Timer&) { ++fired; });
    // Five seconds of a one-second one-shot timer still gives a single firing.
    testsupport::manualClock().advance(5.0);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST(Timer, RunLoopKeepsAScheduledTimerUntilItStopsItself) {
    // A countdown whose owner dropped its pointer keeps running to its end, then lets go of its block.
    auto owner = std::make_shared<int>(3);
    std::weak_ptr<int> watched = owner;
    // Only a weak pointer is kept, so the run loop alone holds the timer, and the block alone
    // holds owner.
    std::weak_ptr<Timer> weakTimer = Timer::scheduledTimer(1.0, true, [owner](Timer& timer) {
        if (--*owner == 0) timer.invalidate();
    });
    owner.reset();
    EXPECT_FALSE(weakTimer.expired());
    // Two firings take the count from 3 to 1.
    testsupport::manualClock().advance(2.0);
    EXPECT_EQ(*watched.lock(), 1);
    testsupport::manualClock().advance(1.0);
    // The third firing brings the count to zero and invalidates the timer, so the run loop lets go
    // of it and of the int its block captured.
    EXPECT_TRUE(weakTimer.expired());
    EXPECT_TRUE(watched.expired());
}

TEST(Timer, FireRunsTheBlockNowWithoutMovingTheSchedule) {
    int fired = 0;
    auto repeating = Timer::scheduledTimer(2.0, true, [&](Timer&) { ++fired; });
    testsupport::manualClock().advance(1.0);
    repeating->fire();
    EXPECT_EQ(fired, 1);
    // The firing by hand at one second left the schedule due at two seconds, so this advance fires
    // a second time.
    testsupport::manualClock().advance(1.0);
    EXPECT_EQ(fired, 2);
    repeating->invalidate();
    repeating->fire();
    EXPECT_EQ(fired, 2);

    int once = 0;
    auto unscheduled = Timer::timer(1.0, false, [&](Timer&) { ++once; });
    testsupport::manualClock().advance(5.0);
    EXPECT_EQ(once, 0);
    // Firing a non-repeating timer by hand runs it once and invalidates it, even though it was
    // never scheduled.
    unscheduled->fire();
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(unscheduled->isValid());
}

TEST(Timer, UnscheduledTimerStartsWhenScheduled) {
    int fired = 0;
    auto timer = Timer::timer(1.0, true, [&](Timer&) { ++fired; });
    testsupport::manualClock().advance(3.0);
    EXPECT_EQ(fired, 0);
    timer->schedule();
    testsupport::manualClock().advance(2.5);
    // The interval counts from schedule: the three seconds before it are ignored, and 2.5 seconds
    // after it give two firings.
    EXPECT_EQ(fired, 2);
    timer->invalidate();
}
