#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/core/Clock.h"
#include "platform/core/LingerRule.h"

namespace core {

// Cancels a delayed call that has not run yet. Copies share the call; a default handle cancels nothing.
class DelayedCall {
public:
    DelayedCall() = default;
    void cancel();
    bool isPending() const;

private:
    friend class RunLoop;
    struct State {
        std::mutex mutex;
        bool cancelled = false;
        bool done = false;
    };
    explicit DelayedCall(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// Work from outside the loop that must run on the main thread too (a toolkit's event loop). Each turn
// of the loop runs what it has ready after the loop's own tasks and delayed calls, and the loop waits
// on it instead of its own condition, so both wake each other. Called on the loop's thread, except
// `wakeUp`.
class RunLoopSource {
public:
    virtual ~RunLoopSource() = default;
    // Runs what is ready without blocking; answers whether anything ran.
    virtual bool dispatchReady() = 0;
    // Blocks for at most `seconds`, or until its own work is ready or `wakeUp` is called.
    virtual void wait(double seconds) = 0;
    // Ends a `wait` early, or makes the next one return at once. Safe from any thread.
    virtual void wakeUp() = 0;
};

// The main thread's loop. All system code runs in tasks on it; other threads hand work back with
// `post`, which is safe from any thread. Delayed calls are measured on the loop's clock.
//
// The loop works in turns of three steps, each bounded by what was there when the step began: the
// tasks ready when the turn began, in the order posted; then the delayed calls due when the tasks
// are done, in the order they fall due (a call due at once that one of those tasks posted among
// them); then the source's ready work. What a step posts for itself, and what a later step posts,
// waits for the next turn, so a stream of tasks, or of delayed calls due at once, that each post
// the next holds back no other work, nor the loop's end, for more than a turn. `run`, `runFor` and
// `runUntil` look at their end between turns.
class RunLoop {
public:
    using Task = std::function<void()>;

    static RunLoop& main();

    RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Runs `task` on the loop after the tasks already posted. Safe from any thread.
    void post(Task task);
    // Runs `task` once `delaySeconds` have passed on the loop's clock. A `target` (an identity only)
    // lets `cancelDelayedCalls` end the call together with the target's others. Safe from any thread.
    DelayedCall postDelayed(double delaySeconds, Task task, const void* target = nullptr);
    // Cancels every delayed call still pending that was posted for `target`; nothing for no target.
    void cancelDelayedCalls(const void* target);
    // How many delayed calls the loop holds: those still to run, and those cancelled by their handle
    // that have not fallen due yet (`cancelDelayedCalls` takes its calls out at once).
    std::size_t delayedCallCount() const;

    // Runs turns until a stop ends it. A stop ends the `run` under way or, when none is, the next
    // to begin, after its first turn; stops that come before a `run` sees them count as one.
    void run();
    // Safe from any thread. Only `run` ends on a stop: `runFor` and `runUntil` (within a task of a
    // `run`, or with none under way) end by their own condition or time, sleeping while there is
    // no work as they would without it, and leave the stop to the `run`.
    void stop();
    // Runs turns until no task is ready and no delayed call due (tasks posted meanwhile included) and
    // returns; time does not move. A stream of tasks that never ends keeps it running.
    void runUntilIdle();
    // Runs turns as work comes until `seconds` of real time have passed, at least one (on a manual
    // clock, delayed calls only fall due when the test advances it).
    void runFor(double seconds);
    // Runs turns until `done` answers true or `timeoutSeconds` of real time have passed, asking after
    // every turn; answers `done()`.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds);

    // Another thread tells the loop that a post of its is on the way (the reply to a request in
    // flight), and then that it came or never will. While any is on the way, the loop spins a
    // moment before it sleeps, as long as that pays (see LingerRule): waking a sleeping thread
    // takes longer than a quick reply takes to come. Only a post that came tells the rule when a
    // reply came. Safe from any thread; every `postIsComing` is matched by one `postCame` or
    // `postWillNotCome`.
    void postIsComing();
    void postCame();
    void postWillNotCome();
    int postsComing() const { return postsComing_.load(std::memory_order_relaxed); }

    // Adds a source the loop runs beside its tasks; the loop holds it for the rest of its life.
    void addSource(std::shared_ptr<RunLoopSource> source);

    Clock& clock() const { return *clock_; }
    // Replaces the clock; with a manual clock, advancing it runs the delayed calls that fall due.
    void setClock(std::shared_ptr<Clock> clock);

private:
    struct Ready {
        // The post's number, from `posts_`: a turn runs the tasks numbered below its start.
        std::uint64_t number = 0;
        Task task;
    };
    struct Delayed {
        Task task;
        std::shared_ptr<DelayedCall::State> state;
        const void* target = nullptr;
    };
    // Key: due time and a sequence number, so that calls due at one moment run in the order posted.
    using DelayedKey = std::pair<double, std::uint64_t>;

    void runTurn();
    // The task at the front, when it was posted before `postsBefore`.
    bool runOneReady(std::uint64_t postsBefore);
    // The first delayed call, when it is due at `now` and was posted before `sequenceBefore`.
    bool runOneDue(double now, std::uint64_t sequenceBefore);
    bool hasWork() const;
    bool hasWorkLocked() const;
    void advanceManualClock(double target);
    // Whether a stop ends a wait: only `run`'s, as nothing else ends on one.
    enum class StopWakes { no, yes };
    // Waits until a task is posted, a delayed call falls due, a stop comes (when it wakes this wait)
    // or `realDeadline`: first spinning a moment while a post is on the way and the linger rule says
    // spinning pays, then on the condition.
    void waitForWork(double realDeadline, StopWakes stopWakes);
    void sleepForWork(double realDeadline, StopWakes stopWakes);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Ready> ready_;
    // Bumped by every post under the lock, so that a lingering loop sees one without taking it.
    std::atomic<std::uint64_t> posts_{0};
    // When a post on the way last came (real time), for the linger rule.
    std::atomic<double> lastReplyAt_{0};
    std::atomic<int> postsComing_{0};
    // The loop's thread only.
    LingerRule linger_;
    std::map<DelayedKey, Delayed> delayed_;
    std::uint64_t sequence_ = 0;
    // A stop no `run` has seen yet.
    bool stopped_ = false;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<RunLoopSource> source_;
};

}  // namespace core
