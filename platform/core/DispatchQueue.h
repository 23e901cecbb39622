#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace core {

// Background work off the main thread. A task that has a result for system code hands it back with
// `RunLoop::main().post(...)`; nothing else of the system is touched from a queue's threads.
//
// `global()` runs tasks concurrently on a small pool of threads; a queue made with `serial(label)` runs
// its tasks one at a time, in the order they were added. A queue that goes away first finishes the
// tasks already added to it.
class DispatchQueue {
public:
    using Task = std::function<void()>;

    static DispatchQueue& global();
    static std::shared_ptr<DispatchQueue> serial(std::string label);

    DispatchQueue(std::string label, unsigned threads);
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    // Adds a task and returns at once. Safe from any thread.
    void async(Task task);

    const std::string& label() const { return label_; }

private:
    // Shared with the threads, so a thread that outlives the queue object (when a task drops the
    // last pointer to its own queue) still finds it.
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Task> tasks;
        bool stopping = false;
    };
    static void work(const std::shared_ptr<State>& state);

    std::string label_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::vector<std::thread> threads_;
};

}  // namespace core
