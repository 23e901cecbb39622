/*
 * Each queue owns worker threads that take tasks from a shared State under one mutex and run them
 * outside the lock. async appends a task and wakes one worker. The destructor sets stopping, wakes
 * every worker and joins them, and workers keep taking tasks until the deque is empty, so queued
 * tasks still run.
 */
#include "platform/core/DispatchQueue.h"

#include <algorithm>

namespace core {

DispatchQueue& DispatchQueue::global() {
    // Two to four threads, whatever the hardware reports; a report of 0 gives two.
    static DispatchQueue queue("global", std::clamp(std::thread::hardware_concurrency(), 2u, 4u));
    return queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label) {
    return std::make_shared<DispatchQueue>(std::move(label), 1u);
}

DispatchQueue::DispatchQueue(std::string label, unsigned threads) : label_(std::move(label)) {
    threads = std::max(threads, 1u);
    threads_.reserve(threads);
    // Each thread holds its own copy of the shared_ptr, keeping State alive while it runs.
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([state = state_] { work(state); });
}

DispatchQueue::~DispatchQueue() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    for (auto& thread : threads_) {
        // A task may drop the last pointer to its own queue; that thread cannot wait for itself and
        // finishes the remaining tasks on its own.
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();
        } else {
            thread.join();
        }
    }
}

void DispatchQueue::async(Task task) {
    if (!task) return;
    {
        std::lock_guard lock(state_->mutex);
        state_->tasks.push_back(std::move(task));
    }
    state_->wake.notify_one();
}

void DispatchQueue::work(const std::shared_ptr<State>& state) {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
            // Reached only when stopping is set, so a worker quits only once nothing is left.
            if (state->tasks.empty()) return;
            task = std::move(state->tasks.front());
            state->tasks.pop_front();
        }
        task();
    }
}

}  // namespace core
