/*
 * Wraps a plain void block in the timer's block type and hands it to core::Timer, either scheduled
 * at once or left for the caller to schedule.
 */
#include "common/ui/NSTimerBlocks.h"

namespace {

// Each firing runs the block the timer carries, when it carries one.
core::Timer::Block executeSimpleBlock(std::function<void()> block) {
    // The timer argument is ignored; an empty std::function is kept and simply does nothing each
    // time the timer fires.
    return [block = std::move(block)](core::Timer&) {
        if (block) block();
    };
}

}  // namespace

std::shared_ptr<core::Timer> NSTimerBlocks::scheduledTimerWithTimeInterval(double seconds, std::function<void()> block,
                                                                          bool repeats) {
    return core::Timer::scheduledTimer(seconds, repeats, executeSimpleBlock(std::move(block)));
}

std::shared_ptr<core::Timer> NSTimerBlocks::timerWithTimeInterval(double seconds, std::function<void()> block,
                                                                 bool repeats) {
    return core::Timer::timer(seconds, repeats, executeSimpleBlock(std::move(block)));
}
