/*
 * Counts consecutive missed spins and turns spinning off after kMissesInARow; a sleep whose reply
 * came quickly enough turns it back on.
 */
#include "platform/core/LingerRule.h"

namespace core {

void LingerRule::spun(double start, bool endedByPost) {
    if (endedByPost) {
        unjudgedSpin_ = start;
    } else {
        missed();
    }
}

void LingerRule::judgeSpin(double replyAt) {
    if (!unjudgedSpin_) return;
    // A reply that came no earlier than the spin began counts as caught, which clears the run of
    // misses.
    if (replyAt >= *unjudgedSpin_) {
        missesInARow_ = 0;
    } else {
        missed();
    }
    unjudgedSpin_.reset();
}

void LingerRule::slept(double start, double replyAt) {
    if (replyAt <= start || replyAt - start >= kSpinSeconds) return;
    spinning_ = true;
    missesInARow_ = 0;
}

void LingerRule::missed() {
    if (++missesInARow_ >= kMissesInARow) spinning_ = false;
}

}  // namespace core
