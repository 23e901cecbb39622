#pragma once

#include <functional>
#include <memory>

#include "platform/core/Timer.h"

// Timers that run a block and hold nothing else. A block that reaches a screen captures it
// weakly, so that a running timer never keeps a screen alive.
class NSTimerBlocks {
public:
    // Started on the main run loop now.
    static std::shared_ptr<core::Timer> scheduledTimerWithTimeInterval(double seconds, std::function<void()> block,
                                                                       bool repeats);
    // The same timer, not started (core::Timer::schedule starts it).
    static std::shared_ptr<core::Timer> timerWithTimeInterval(double seconds, std::function<void()> block, bool repeats);
};
