#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/support/TestEnvironment.h"

using core::RunLoop;

TEST(RunLoop, PostedTasksRunInOrderIncludingThoseTheyPost) {
    std::vector<int> order;
    RunLoop::main().post([&] {
        order.push_back(1);
        RunLoop::main().post([&] { order.push_back(3); });
    });
    RunLoop::main().post([&] { order.push_back(2); });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(RunLoop, DelayedCallsFireWhenTheManualClockReachesThem) {
    std::vector<double> firedAt;
    auto& clock = testsupport::manualClock();
    const double start = clock.now();
    RunLoop::main().postDelayed(3.0, [&] { firedAt.push_back(clock.now() - start); });
    RunLoop::main().postDelayed(1.0, [&] { firedAt.push_back(clock.now() - start); });
    clock.advance(0.5);
    EXPECT_TRUE(firedAt.empty());
    clock.advance(3.0);
    ASSERT_EQ(firedAt.size(), 2u);
    EXPECT_DOUBLE_EQ(firedAt[0], 1.0);
    EXPECT_DOUBLE_EQ(firedAt[1], 3.0);
    EXPECT_DOUBLE_EQ(clock.now() - start, 3.5);
}

TEST(RunLoop, ACancelledDelayedCallNeverRuns) {
    bool ran = false;
    auto call = RunLoop::main().postDelayed(1.0, [&] { ran = true; });
    EXPECT_TRUE(call.isPending());
    call.cancel();
    EXPECT_FALSE(call.isPending());
    testsupport::manualClock().advance(2.0);
    EXPECT_FALSE(ran);
}

TEST(RunLoop, ADelayedCallPostedWhileAdvancingFiresInTheSameAdvanceWhenDue) {
    int ticks = 0;
    std::function<void()> tick = [&] {
        ++ticks;
        RunLoop::main().postDelayed(1.0, tick);
    };
    RunLoop::main().postDelayed(1.0, tick);
    testsupport::manualClock().advance(3.5);
    EXPECT_EQ(ticks, 3);
}

TEST(RunLoop, WorkPostedFromAnotherThreadIsPickedUp) {
    bool done = false;
    std::thread worker([] { RunLoop::main().post([] {}); });
    std::thread finisher([&] { RunLoop::main().post([&] { done = true; }); });
    worker.join();
    finisher.join();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done; }, 5.0));
}

TEST(RunLoop, RunReturnsAfterStop) {
    RunLoop loop;
    loop.post([&] { loop.stop(); });
    loop.run();
    SUCCEED();
}

TEST(RunLoop, RealClockDelayedCallFiresAfterItsDelay) {
    RunLoop loop;
    bool fired = false;
    loop.postDelayed(0.05, [&] { fired = true; });
    EXPECT_TRUE(loop.runUntil([&] { return fired; }, 5.0));
}
