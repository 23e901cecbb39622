#include "platform/render/ParallelWork.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/core/DispatchQueue.h"

namespace render {
namespace {

// Shared with the pool's threads: a thread that comes after every item was taken only reads the
// counter, so what the items use needs to live only until `run` returns.
struct Job {
    std::size_t count = 0;
    std::function<void(std::size_t)> work;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable done;
    std::size_t finished = 0;

    void takeItems() {
        for (std::size_t i = next++; i < count; i = next++) {
            work(i);
            std::lock_guard lock(mutex);
            if (++finished == count) done.notify_all();
        }
    }
};

}  // namespace

void ParallelWork::run(std::size_t count, const std::function<void(std::size_t)>& work) {
    if (count == 0) return;
    auto job = std::make_shared<Job>();
    job->count = count;
    job->work = work;
    for (std::size_t i = 1; i < count; ++i) core::DispatchQueue::global().async([job] { job->takeItems(); });
    job->takeItems();
    std::unique_lock lock(job->mutex);
    job->done.wait(lock, [&] { return job->finished == count; });
}

}  // namespace render
