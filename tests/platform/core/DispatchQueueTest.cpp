#include "platform/core/DispatchQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/RunLoop.h"

using core::DispatchQueue;
using core::RunLoop;

TEST(DispatchQueue, GlobalQueueRunsOffTheMainThreadAndHandsResultsBack) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> results;
    std::atomic<bool> ranOnMain{false};
    for (int i = 0; i < 8; ++i) {
        DispatchQueue::global().async([&, i] {
            if (std::this_thread::get_id() == mainThread) ranOnMain = true;
            RunLoop::main().post([&, i] {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                results.push_back(i);
            });
        });
    }
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return results.size() == 8; }, 60.0));
    EXPECT_FALSE(ranOnMain);
}

TEST(DispatchQueue, GlobalQueueRunsTasksConcurrently) {
    // Two tasks that each wait for the other can only finish when they run at the same time. The
    // waits are for a busy machine; the test's outlives the tasks'.
    std::mutex mutex;
    std::condition_variable arrivals;
    int arrived = 0;
    int finished = 0;
    for (int i = 0; i < 2; ++i) {
        DispatchQueue::global().async([&] {
            std::unique_lock lock(mutex);
            ++arrived;
            arrivals.notify_all();
            const bool met = arrivals.wait_for(lock, std::chrono::seconds(60), [&] { return arrived == 2; });
            // Let go first: once both have posted, the test may end and its mutex go.
            lock.unlock();
            if (met) RunLoop::main().post([&] { ++finished; });
        });
    }
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return finished == 2; }, 90.0));
}

TEST(DispatchQueue, SerialQueueRunsTasksOneAtATimeInOrder) {
    auto queue = DispatchQueue::serial("com.vorndal.test");
    EXPECT_EQ(queue->label(), "com.vorndal.test");
    std::vector<int> order;  // touched only by the queue's one thread until the end
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 50; ++i) {
        queue->async([&, i] {
            if (++running > 1) overlapped = true;
            order.push_back(i);
            --running;
        });
    }
    queue.reset();  // finishes the tasks already added
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_FALSE(overlapped);
}

TEST(DispatchQueue, TaskMayDropTheLastPointerToItsOwnQueue) {
    auto queue = DispatchQueue::serial("self-owned");
    bool done = false;
    queue->async([held = queue, &done]() mutable {
        held.reset();
        RunLoop::main().post([&] { done = true; });
    });
    queue.reset();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done; }, 60.0));
}
