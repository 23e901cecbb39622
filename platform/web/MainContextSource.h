#pragma once

#include "platform/core/RunLoop.h"

namespace web {

// GLib's default main context, run by the main run loop: the web engine's events, replies and
// timers arrive there. Lives on the main thread; only `wakeUp` may come from elsewhere.
class MainContextSource final : public core::RunLoopSource {
public:
    // Makes the toolkit ready and adds the main context to the main run loop, once per process.
    // Answers false when there is no display to show pages on.
    static bool install();

    bool dispatchReady() override;
    void wait(double seconds) override;
    void wakeUp() override;

    // Runs the main context alone until `done` answers true or `seconds` of real time have passed;
    // answers `done()`. For answers the caller must have before it goes on (script results).
    template <typename Done>
    static bool pumpUntil(Done done, double seconds);
    // How long the app waits at most for such an answer: 5 seconds, or the seconds in
    // $VORNDAL_WEB_ANSWER_TIME_LIMIT (the tests give a busy machine's engine a minute).
    static double answerTimeLimit();

private:
    static double now();
    static void waitOnce(double seconds);
};

template <typename Done>
bool MainContextSource::pumpUntil(Done done, double seconds) {
    const double deadline = now() + seconds;
    while (!done()) {
        const double left = deadline - now();
        if (left <= 0) return false;
        waitOnce(left);
    }
    return true;
}

}  // namespace web
