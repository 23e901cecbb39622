/*
 * Runs timers as delayed calls on the main run loop. schedule makes the timer hold a pointer to
 * itself, arm posts a call that holds only a weak pointer, and tick rearms a repeating timer
 * before firing it. invalidate cancels the pending call and drops the self-pointer, which lets the
 * timer be freed.
 */
#include "platform/core/Timer.h"

#include <cmath>

namespace core {
namespace {

constexpr double kShortestInterval = 0.0001;

}  // namespace

struct Timer::Private {};

Timer::Timer(const Private&, double interval, bool repeats, Block block)
    : interval_(interval > kShortestInterval ? interval : kShortestInterval),
      repeats_(repeats),
      block_(std::move(block)) {}

std::shared_ptr<Timer> Timer::timer(double interval, bool repeats, Block block) {
    // The Private token forces creation through shared pointers, which shared_from_this in
    // schedule and tick requires.
    return std::make_shared<Timer>(Private{}, interval, repeats, std::move(block));
}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block) {
    auto made = timer(interval, repeats, std::move(block));
    made->schedule();
    return made;
}

void Timer::schedule() {
    if (!valid_ || scheduled_) return;
    scheduled_ = true;
    retainedByRunLoop_ = shared_from_this();
    arm(RunLoop::main().clock().now() + interval_);
}

void Timer::arm(double due) {
    due_ = due;
    const double delay = due - RunLoop::main().clock().now();
    std::weak_ptr<Timer> weak = weak_from_this();
    call_ = RunLoop::main().postDelayed(delay, [weak] {
        if (auto self = weak.lock()) self->tick();
    });
}

void Timer::tick() {
    if (!valid_) return;
    auto keepAlive = shared_from_this();
    if (repeats_) {
        // Next firing on the original grid, past any that were missed.
        const double now = RunLoop::main().clock().now();
        double next = due_ + interval_;
        // With due 10, interval 2 and now 15.3, next would be 12, which is in the past. The
        // formula gives 10 + (floor(5.3 / 2) + 1) × 2 = 16.
        if (next <= now) next = due_ + (std::floor((now - due_) / interval_) + 1.0) * interval_;
        // The timer is rearmed before it fires, so a block that invalidates it also cancels this
        // new call.
        arm(next);
    }
    fire();
}

void Timer::fire() {
    if (!valid_) return;
    auto keepAlive = shared_from_this();
    // A copy, so that the block may invalidate (and so release) the timer while it runs.
    Block block = block_;
    if (block) block(*this);
    if (!repeats_) invalidate();
}

void Timer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    call_.cancel();
    block_ = nullptr;
    retainedByRunLoop_.reset();
}

}  // namespace core
