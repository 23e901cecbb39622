#pragma once

#include <functional>

namespace core {

// The time every timer and delayed call is measured against, in seconds from an arbitrary start.
// The app runs on the real clock; tests use the manual one and move it themselves.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual bool isManual() const { return false; }
};

class RealClock final : public Clock {
public:
    double now() const override;
};

// Busy-waits until `done` answers true or `realDeadline` (RealClock time) has passed; answers
// `done()`. For the short waits where waking a sleeping thread would take longer than the wait. No
// yielding: on a busy machine a yield gives the core away for a whole time slice.
template <typename Done>
bool spinUntil(Done done, double realDeadline) {
    const RealClock clock;
    while (!done()) {
        if (clock.now() >= realDeadline) return false;
    }
    return true;
}

class ManualClock final : public Clock {
public:
    double now() const override { return now_; }
    bool isManual() const override { return true; }

    // Moves time forward by `seconds`. The run loop that uses this clock runs every delayed call that
    // falls due on the way, each at its own moment, so a repeating timer fires once per period.
    void advance(double seconds);

    // Set by the run loop that adopts this clock: it moves time to `target` itself, firing what falls due.
    void setAdvanceHandler(std::function<void(double target)> handler) { advanceHandler_ = std::move(handler); }
    void setNow(double now) { now_ = now; }

private:
    double now_ = 0.0;
    std::function<void(double)> advanceHandler_;
};

}  // namespace core
