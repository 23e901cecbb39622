#pragma once

#include <optional>

namespace core {

// Decides whether a wait of the loop spins for a post on the way (a reply) before it sleeps.
// Spinning pays only when it catches a reply: it goes on while spins catch replies, through a miss
// or two (a reply slowed for a moment), and stops after `kMissesInARow` misses in a row; a spin
// that only another post ended (a timer thread's) is a miss. A sleeping wait takes it up again
// only for a reply that a spin would have caught, so whatever the cadence of other posts, spinning
// for nothing costs at most that many spins per reply that came that fast.
//
// The network thread judges its spins on the sockets of its transfers by the same rule, a
// transfer's end being its reply.
//
// Times are real time; `replyAt` is when a reply last came. Lives on the waiting thread.
class LingerRule {
public:
    // How long a spin lasts. Longer spins cost more than they save on a busy machine, where the
    // spinning thread holds a core that the reply itself waits for.
    static constexpr double kSpinSeconds = 0.0003;
    static constexpr int kMissesInARow = 2;

    bool spinsNext() const { return spinning_; }
    // A spin that began at `start` ended, with a post or with none. Which post ended it is known
    // only later (the thread that hands a reply over says so just after posting it): the next
    // `judgeSpin` tells.
    void spun(double start, bool endedByPost);
    void judgeSpin(double replyAt);
    // A wait that began at `start` slept instead of spinning. Judged by when the reply came, not
    // by when the sleeping loop woke to it: a slow wake-up must not keep the loop sleeping for
    // replies a spin would catch.
    void slept(double start, double replyAt);

private:
    void missed();

    bool spinning_ = true;
    int missesInARow_ = 0;
    // When the last spin that a post ended began, until `judgeSpin`.
    std::optional<double> unjudgedSpin_;
};

}  // namespace core
