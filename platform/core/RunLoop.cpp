#include "platform/core/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace core {
namespace {

// Time limits of the waits below are real time, whatever clock the loop measures its calls on.
double realNow() { return RealClock().now(); }

}  // namespace

void DelayedCall::cancel() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->cancelled = true;
}

bool DelayedCall::isPending() const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    return !state_->cancelled && !state_->done;
}

RunLoop& RunLoop::main() {
    static RunLoop loop;
    return loop;
}

RunLoop::RunLoop() : clock_(std::make_shared<RealClock>()) {}

void RunLoop::setClock(std::shared_ptr<Clock> clock) {
    if (auto* manual = dynamic_cast<ManualClock*>(clock.get())) {
        manual->setAdvanceHandler([this](double target) { advanceManualClock(target); });
    }
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

void RunLoop::addSource(std::shared_ptr<RunLoopSource> source) {
    std::lock_guard lock(mutex_);
    source_ = std::move(source);
}

void RunLoop::post(Task task) {
    std::shared_ptr<RunLoopSource> source;
    {
        std::lock_guard lock(mutex_);
        ready_.push_back(Ready{posts_.fetch_add(1, std::memory_order_release), std::move(task)});
        source = source_;
        // Woken under the lock: once the task can be seen, the loop may run it and end (the main
        // loop at exit), so the poster touches nothing of the loop after letting the lock go.
        wake_.notify_all();
    }
    if (source) source->wakeUp();
}

DelayedCall RunLoop::postDelayed(double delaySeconds, Task task, const void* target) {
    auto state = std::make_shared<DelayedCall::State>();
    std::shared_ptr<RunLoopSource> source;
    {
        std::lock_guard lock(mutex_);
        const double due = clock_->now() + (delaySeconds > 0 ? delaySeconds : 0.0);
        delayed_.emplace(DelayedKey{due, sequence_++}, Delayed{std::move(task), state, target});
        source = source_;
        wake_.notify_all();
    }
    if (source) source->wakeUp();
    return DelayedCall(state);
}

void RunLoop::cancelDelayedCalls(const void* target) {
    if (target == nullptr) return;
    // Destroyed once the lock is let go: what a task holds may post to this loop as it goes.
    std::vector<Delayed> cancelled;
    {
        std::lock_guard lock(mutex_);
        for (auto it = delayed_.begin(); it != delayed_.end();) {
            if (it->second.target != target) {
                ++it;
                continue;
            }
            cancelled.push_back(std::move(it->second));
            it = delayed_.erase(it);
        }
    }
    for (const auto& call : cancelled) {
        std::lock_guard lock(call.state->mutex);
        call.state->cancelled = true;
    }
}

std::size_t RunLoop::delayedCallCount() const {
    std::lock_guard lock(mutex_);
    return delayed_.size();
}

bool RunLoop::runOneReady(std::uint64_t postsBefore) {
    Task task;
    {
        std::lock_guard lock(mutex_);
        if (ready_.empty() || ready_.front().number >= postsBefore) return false;
        task = std::move(ready_.front().task);
        ready_.pop_front();
    }
    if (task) task();
    return true;
}

bool RunLoop::runOneDue(double now, std::uint64_t sequenceBefore) {
    Delayed call;
    {
        std::lock_guard lock(mutex_);
        if (delayed_.empty()) return false;
        const DelayedKey& first = delayed_.begin()->first;
        if (first.first > now || first.second >= sequenceBefore) return false;
        call = std::move(delayed_.begin()->second);
        delayed_.erase(delayed_.begin());
    }
    {
        std::lock_guard lock(call.state->mutex);
        if (call.state->cancelled) return true;
        call.state->done = true;
    }
    if (call.task) call.task();
    return true;
}

// Each step takes only what was there when it began. A call posted during the step falls due no
// earlier than the step's `now`, so it sorts after every call the step takes, and stopping at the
// first call the step does not take leaves none of them behind.
void RunLoop::runTurn() {
    std::uint64_t postsBefore = 0;
    {
        std::lock_guard lock(mutex_);
        postsBefore = posts_.load(std::memory_order_relaxed);
    }
    while (runOneReady(postsBefore)) {
    }
    double now = 0;
    std::uint64_t sequenceBefore = 0;
    {
        std::lock_guard lock(mutex_);
        now = clock_->now();
        sequenceBefore = sequence_;
    }
    while (runOneDue(now, sequenceBefore)) {
    }
    if (source_) source_->dispatchReady();
}

bool RunLoop::hasWork() const {
    std::lock_guard lock(mutex_);
    return hasWorkLocked();
}

bool RunLoop::hasWorkLocked() const {
    return !ready_.empty() || (!delayed_.empty() && delayed_.begin()->first.first <= clock_->now());
}

// The source may always have something ready (a toolkit's idle work): only what it hands to this
// loop calls for another turn.
void RunLoop::runUntilIdle() {
    do {
        runTurn();
    } while (hasWork());
}

void RunLoop::advanceManualClock(double target) {
    auto* manual = dynamic_cast<ManualClock*>(clock_.get());
    if (manual == nullptr) return;
    runUntilIdle();
    for (;;) {
        double due = 0;
        {
            std::lock_guard lock(mutex_);
            if (delayed_.empty() || delayed_.begin()->first.first > target) break;
            due = delayed_.begin()->first.first;
        }
        if (due > manual->now()) manual->setNow(due);
        runUntilIdle();
    }
    if (target > manual->now()) manual->setNow(target);
    runUntilIdle();
}

void RunLoop::postIsComing() { postsComing_.fetch_add(1, std::memory_order_relaxed); }

void RunLoop::postCame() {
    lastReplyAt_.store(realNow(), std::memory_order_relaxed);
    postWillNotCome();
}

void RunLoop::postWillNotCome() { postsComing_.fetch_sub(1, std::memory_order_relaxed); }

void RunLoop::waitForWork(double realDeadline, StopWakes stopWakes) {
    linger_.judgeSpin(lastReplyAt_.load(std::memory_order_relaxed));
    const double start = realNow();
    if (linger_.spinsNext() && postsComing_.load(std::memory_order_relaxed) > 0) {
        const std::uint64_t seen = posts_.load(std::memory_order_acquire);
        const bool posted = spinUntil([&] { return posts_.load(std::memory_order_acquire) != seen; },
                                      std::min(realDeadline, start + LingerRule::kSpinSeconds));
        linger_.spun(start, posted);
        if (!posted) sleepForWork(realDeadline, stopWakes);
        return;
    }
    sleepForWork(realDeadline, stopWakes);
    linger_.slept(start, lastReplyAt_.load(std::memory_order_relaxed));
}

void RunLoop::sleepForWork(double realDeadline, StopWakes stopWakes) {
    std::unique_lock lock(mutex_);
    // A stop that does not end this wait must not end it early either: the loop would turn again
    // and again, finding the stop each time, until its deadline.
    if (hasWorkLocked() || (stopWakes == StopWakes::yes && stopped_)) return;
    double wakeAt = realDeadline;
    if (!clock_->isManual() && !delayed_.empty()) {
        wakeAt = std::min(wakeAt, delayed_.begin()->first.first);
    }
    const double wait = wakeAt - realNow();
    if (wait <= 0) return;
    if (source_) {
        // The source wakes on posts too (see post), so waiting on it alone misses nothing.
        auto source = source_;
        lock.unlock();
        source->wait(std::min(wait, 3600.0));
        return;
    }
    wake_.wait_for(lock, std::chrono::duration<double>(std::min(wait, 3600.0)));
}

// A stop is taken by the run that it ends, so one that came before the run began ends it too.
void RunLoop::run() {
    for (;;) {
        runTurn();
        {
            std::lock_guard lock(mutex_);
            if (std::exchange(stopped_, false)) return;
        }
        if (!hasWork()) waitForWork(realNow() + 3600.0, StopWakes::yes);
    }
}

void RunLoop::stop() {
    std::shared_ptr<RunLoopSource> source;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        source = source_;
        wake_.notify_all();
    }
    if (source) source->wakeUp();
}

void RunLoop::runFor(double seconds) {
    const double deadline = realNow() + seconds;
    for (;;) {
        runTurn();
        if (realNow() >= deadline) return;
        if (!hasWork()) waitForWork(deadline, StopWakes::no);
    }
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    const double deadline = realNow() + timeoutSeconds;
    for (;;) {
        runTurn();
        if (done()) return true;
        if (realNow() >= deadline) return false;
        if (!hasWork()) waitForWork(deadline, StopWakes::no);
    }
}

}  // namespace core
