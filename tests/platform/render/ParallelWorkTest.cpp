#include "platform/render/ParallelWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(ParallelWorkTest, RunsEachItemOnceAndReturnsOnlyWhenAllHaveRun) {
    for (const std::size_t count : {0u, 1u, 3u, 500u}) {
        std::vector<std::atomic<int>> runs(count);
        render::ParallelWork::run(count, [&](std::size_t i) { runs[i]++; });
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << i << " of " << count;
    }
}

TEST(ParallelWorkTest, ItemsRunAtOnceOnTheCallerAndThePool) {
    // Each of the first two items waits until another thread has taken an item too: done one by
    // one on the calling thread, they would wait out the time limit.
    std::mutex mutex;
    std::condition_variable seen;
    std::set<std::thread::id> threads;
    bool together = true;
    render::ParallelWork::run(2, [&](std::size_t) {
        std::unique_lock lock(mutex);
        threads.insert(std::this_thread::get_id());
        seen.notify_all();
        together = seen.wait_for(lock, std::chrono::seconds(10), [&] { return threads.size() >= 2; }) && together;
    });
    EXPECT_TRUE(together);
    EXPECT_EQ(threads.size(), 2u);
}

}  // namespace
