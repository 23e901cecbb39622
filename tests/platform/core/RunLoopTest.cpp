#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestEnvironment.h"

using core::RunLoop;
using core::RunLoopSource;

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
    core::DelayedCall next;
    std::function<void()> tick = [&] {
        ++ticks;
        next = RunLoop::main().postDelayed(1.0, tick);
    };
    next = RunLoop::main().postDelayed(1.0, tick);
    testsupport::manualClock().advance(3.5);
    EXPECT_EQ(ticks, 3);
    // The fourth, due later, would outlive what it refers to: the program's next tests share the loop.
    next.cancel();
}

TEST(RunLoop, WorkPostedFromAnotherThreadIsPickedUp) {
    bool done = false;
    std::thread worker([] { RunLoop::main().post([] {}); });
    std::thread finisher([&] { RunLoop::main().post([&] { done = true; }); });
    worker.join();
    finisher.join();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done; }, 60.0));
}

TEST(RunLoop, AStopEndsTheRunUnderWayOrTheNextAndOnlyThatOne) {
    RunLoop loop;
    // Only a run that missed its stop is still running when this comes.
    bool late = false;
    loop.postDelayed(60, [&] {
        late = true;
        loop.stop();
    });

    loop.post([&] { loop.stop(); });
    loop.run();
    EXPECT_FALSE(late);

    loop.stop();
    loop.stop();
    loop.run();
    EXPECT_FALSE(late);

    // Those stops were taken: this run goes on until a stop of its own.
    bool ranBeforeTheStop = false;
    loop.postDelayed(0.05, [&] {
        ranBeforeTheStop = true;
        loop.stop();
    });
    loop.run();
    EXPECT_TRUE(ranBeforeTheStop);
    EXPECT_FALSE(late);
}

TEST(RunLoop, RealClockDelayedCallFiresAfterItsDelay) {
    RunLoop loop;
    bool fired = false;
    loop.postDelayed(0.05, [&] { fired = true; });
    EXPECT_TRUE(loop.runUntil([&] { return fired; }, 60.0));
}

namespace {

// Another event loop's work, run by the run loop: it waits on its own condition, as a toolkit does.
class ForeignLoop : public RunLoopSource {
public:
    std::vector<std::function<void()>> ready;
    bool busyForever = false;
    int waits = 0;
    // One for each turn of the loop.
    int dispatches = 0;

    bool dispatchReady() override {
        ++dispatches;
        if (busyForever) return true;
        auto work = std::exchange(ready, {});
        for (auto& item : work) item();
        return !work.empty();
    }
    void wait(double seconds) override {
        std::unique_lock lock(mutex_);
        ++waits;
        woken_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return wakeUps_ > 0; });
        wakeUps_ = 0;
    }
    void wakeUp() override {
        {
            std::lock_guard lock(mutex_);
            ++wakeUps_;
        }
        woken_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    int wakeUps_ = 0;
};

}  // namespace

TEST(RunLoop, ASourceRunsBesideTheTasksAndPostsWakeItsWait) {
    RunLoop loop;
    auto source = std::make_shared<ForeignLoop>();
    loop.addSource(source);
    std::vector<std::string> order;
    source->ready.push_back([&] {
        order.push_back("foreign");
        loop.post([&] { order.push_back("handed back"); });
    });
    loop.post([&] { order.push_back("task"); });
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"task", "foreign", "handed back"}));

    // Waiting happens in the source, and a post from another thread ends it at once.
    bool done = false;
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        loop.post([&] { done = true; });
    });
    EXPECT_TRUE(loop.runUntil([&] { return done; }, 60.0));
    poster.join();
    EXPECT_GE(source->waits, 1);

    // A source that always has something ready does not keep runUntilIdle from returning.
    source->busyForever = true;
    loop.runUntilIdle();
}

TEST(RunLoop, ATurnRunsTheTasksReadyThenTheDueDelayedCallsThenTheSourceAndLeavesWhatTheyPostForTheNext) {
    RunLoop loop;
    auto source = std::make_shared<ForeignLoop>();
    loop.addSource(source);
    std::vector<std::string> order;
    const auto note = [&](const char* name) { return [&order, name] { order.push_back(name); }; };
    loop.postDelayed(0, note("due call"));
    loop.post([&] {
        order.push_back("task");
        loop.post(note("task's task"));
        loop.postDelayed(0, note("task's due call"));
        source->ready.push_back([&] {
            order.push_back("source");
            loop.post(note("source's task"));
        });
    });
    loop.post(note("second task"));
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"task", "second task", "due call", "task's due call", "source",
                                               "task's task", "source's task"}));
}

TEST(RunLoop, AfterAStopRunForAndRunUntilWaitForTheirEndInsteadOfTurning) {
    // Each idles for a fifth of a second: a loop that waits turns a few times, one that spins on the
    // stop thousands.
    const struct {
        const char* name;
        std::function<void(RunLoop&)> idle;
    } idlers[] = {
        {"runFor", [](RunLoop& loop) { loop.runFor(0.2); }},
        {"runUntil", [](RunLoop& loop) { EXPECT_FALSE(loop.runUntil([] { return false; }, 0.2)); }},
    };
    constexpr int kFewTurns = 10;
    for (const auto& idler : idlers) {
        for (const bool withinTheRun : {true, false}) {
            SCOPED_TRACE(std::string(idler.name) + (withinTheRun ? " in a task of the stopped run" : " after the run"));
            RunLoop loop;
            auto source = std::make_shared<ForeignLoop>();
            loop.addSource(source);
            bool late = false;
            loop.postDelayed(60, [&] {
                late = true;
                loop.stop();
            });
            int turns = -1;
            const auto idle = [&] {
                const int before = source->dispatches;
                idler.idle(loop);
                turns = source->dispatches - before;
            };
            loop.post([&] {
                loop.stop();
                if (withinTheRun) idle();
            });
            loop.run();
            if (!withinTheRun) idle();
            // The stop was left to the run.
            EXPECT_FALSE(late);
            EXPECT_GE(turns, 1);
            EXPECT_LE(turns, kFewTurns);
        }
    }
}

namespace {

// Tasks, or delayed calls due at once, that each post the next, many in a row: a loop that ran them
// all before anything else would let the other work, or its own end, wait for the last.
struct Stream {
    static constexpr int kLength = 100000;
    RunLoop& loop;
    bool ofDelayedCalls;
    int ran = 0;
    void step() {
        if (++ran == kLength) return;
        if (ofDelayedCalls) {
            loop.postDelayed(0, [this] { step(); });
        } else {
            loop.post([this] { step(); });
        }
    }
};

}  // namespace

TEST(RunLoop, AStreamOfTasksOrDelayedCallsThatPostTheNextHoldsBackNoOtherWorkNorTheLoopsEnd) {
    // Each case runs the loop for something and answers how many of the stream's tasks had run when
    // the something came.
    using Awaits = std::function<int(RunLoop&, ForeignLoop&, Stream&)>;
    const struct {
        const char* name;
        Awaits awaits;
    } cases[] = {
        {"a delayed call due at once",
         [](RunLoop& loop, ForeignLoop&, Stream& stream) {
             std::optional<int> ranAt;
             loop.postDelayed(0, [&] { ranAt = stream.ran; });
             EXPECT_TRUE(loop.runUntil([&] { return ranAt.has_value(); }, 60.0));
             return ranAt.value_or(-1);
         }},
        {"a task",
         [](RunLoop& loop, ForeignLoop&, Stream& stream) {
             std::optional<int> ranAt;
             loop.post([&] { ranAt = stream.ran; });
             EXPECT_TRUE(loop.runUntil([&] { return ranAt.has_value(); }, 60.0));
             return ranAt.value_or(-1);
         }},
        {"the source's work",
         [](RunLoop& loop, ForeignLoop& source, Stream& stream) {
             std::optional<int> ranAt;
             source.ready.push_back([&] { ranAt = stream.ran; });
             EXPECT_TRUE(loop.runUntil([&] { return ranAt.has_value(); }, 60.0));
             return ranAt.value_or(-1);
         }},
        {"runUntil's condition",
         [](RunLoop& loop, ForeignLoop&, Stream& stream) {
             EXPECT_TRUE(loop.runUntil([&] { return stream.ran >= 2; }, 60.0));
             return stream.ran;
         }},
        {"run's stop",
         [](RunLoop& loop, ForeignLoop&, Stream& stream) {
             loop.post([&] { loop.stop(); });
             loop.run();
             return stream.ran;
         }},
        {"runFor's time",
         [](RunLoop& loop, ForeignLoop&, Stream& stream) {
             loop.runFor(0);
             return stream.ran;
         }},
    };
    constexpr int kFewTurns = 3;
    for (const bool ofDelayedCalls : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ofDelayedCalls ? " after delayed calls" : " after tasks"));
            RunLoop loop;
            // Time stands still: every call the stream posts is due in the turn it was posted in.
            loop.setClock(std::make_shared<core::ManualClock>());
            auto source = std::make_shared<ForeignLoop>();
            loop.addSource(source);
            Stream stream{loop, ofDelayedCalls};
            loop.post([&] { stream.step(); });
            const int ranBefore = c.awaits(loop, *source, stream);
            EXPECT_GE(ranBefore, 1);
            EXPECT_LE(ranBefore, kFewTurns);
        }
    }
}

namespace {

// One wait as the linger rule hears of it: a spin that a reply ended, that another post ended, or
// that nothing ended; or a sleep during which a reply came this long after the wait began
// (negative: none came).
struct Wait {
    enum Kind { caughtReply, caughtOtherPost, missed, slept } kind;
    double replyAfter = -1;
};

bool spinsAfter(const std::vector<Wait>& waits) {
    core::LingerRule rule;
    double now = 100.0;
    double replyAt = 0;
    for (const Wait& wait : waits) {
        rule.judgeSpin(replyAt);
        if (wait.kind == Wait::slept) {
            if (wait.replyAfter >= 0) replyAt = now + wait.replyAfter;
            rule.slept(now, replyAt);
        } else {
            if (wait.kind == Wait::caughtReply) replyAt = now + 0.0001;
            rule.spun(now, wait.kind != Wait::missed);
        }
        now += 0.01;
    }
    rule.judgeSpin(replyAt);
    return rule.spinsNext();
}

}  // namespace

TEST(RunLoop, LingeringLastsOnlyWhileSpinsCatchReplies) {
    const Wait reply{Wait::caughtReply};
    const Wait otherPost{Wait::caughtOtherPost};
    const Wait missed{Wait::missed};
    const Wait sleptNoReply{Wait::slept};
    // Later than any spin lasts, as a post every millisecond would be.
    const Wait sleptSlowReply{Wait::slept, 0.001};
    const Wait sleptQuickReply{Wait::slept, 0.0001};
    const struct {
        const char* name;
        std::vector<Wait> waits;
        bool spins;
    } cases[] = {
        {"fresh", {}, true},
        {"catching replies", {reply, reply, reply}, true},
        {"one miss among catches", {reply, missed, reply, missed, reply}, true},
        {"misses in a row", {reply, missed, missed}, false},
        {"other posts are no catch", {reply, otherPost, missed}, false},
        {"other posts alone", {otherPost, otherPost}, false},
        {"a slow reply while sleeping keeps it asleep", {missed, missed, sleptSlowReply, sleptSlowReply}, false},
        {"no reply while sleeping keeps it asleep", {missed, missed, sleptNoReply}, false},
        {"a reply a spin would have caught wakes it", {missed, missed, sleptSlowReply, sleptQuickReply}, true},
        {"after waking, misses count afresh", {missed, missed, sleptQuickReply, missed}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(spinsAfter(c.waits), c.spins);
    }
}
