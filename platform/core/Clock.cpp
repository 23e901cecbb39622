/*
 * The real clock counts steady_clock seconds; advance treats a negative step as zero and lets the
 * adopting run loop's handler move time.
 */
#include "platform/core/Clock.h"

#include <chrono>

namespace core {

double RealClock::now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void ManualClock::advance(double seconds) {
    const double target = now_ + (seconds > 0 ? seconds : 0.0);
    if (advanceHandler_) {
        advanceHandler_(target);
    } else {
        now_ = target;
    }
}

}  // namespace core
