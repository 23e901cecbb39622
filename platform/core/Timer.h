#pragma once

#include <functional>
#include <memory>

#include "platform/core/RunLoop.h"

namespace core {

// A timer on the main run loop's clock. Main thread only.
//
// Like the phone's run-loop timers, a scheduled timer is kept by the run loop until it is invalidated:
// dropping every pointer to it does not stop it (a countdown keeps running, and keeps what its block
// captures, until it stops itself). A non-repeating timer invalidates itself after it fires. The block
// gets the timer, so a block can stop its own timer without capturing a pointer to it.
//
// A repeating timer fires once per interval measured from its schedule, so a late firing does not
// shift the ones after it; firings that were missed altogether are skipped, not run in a burst.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Block = std::function<void(Timer&)>;

    // Started now: first fires `interval` seconds from now. Intervals below 0.1 ms count as 0.1 ms.
    static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, Block block);
    // The same timer, not scheduled yet: it fires only through `fire()` until `schedule()`.
    static std::shared_ptr<Timer> timer(double interval, bool repeats, Block block);

    // Starts an unscheduled timer; does nothing when it is already scheduled or invalidated.
    void schedule();
    // Runs the block now. The schedule of a repeating timer is not changed; a non-repeating timer is
    // invalidated afterwards. Does nothing on an invalidated timer.
    void fire();
    // Stops the timer for good and lets go of its block; safe from inside the block.
    void invalidate();
    bool isValid() const { return valid_; }

    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }

    struct Private;
    Timer(const Private&, double interval, bool repeats, Block block);

private:
    void arm(double due);
    void tick();

    double interval_;
    bool repeats_;
    Block block_;
    bool valid_ = true;
    bool scheduled_ = false;
    double due_ = 0.0;
    DelayedCall call_;
    // While scheduled, the timer keeps itself alive: that is the run loop's hold on it.
    std::shared_ptr<Timer> retainedByRunLoop_;
};

}  // namespace core
