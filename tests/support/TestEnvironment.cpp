/*
 * Keeps one manual clock for the process and hands it to both the tests and the main run loop, so
 * advancing it runs the loop's due work.
 */
#include "tests/support/TestEnvironment.h"

#include <memory>

#include "platform/core/RunLoop.h"

namespace testsupport {
namespace {

std::shared_ptr<core::ManualClock>& clockInstance() {
    // The static makes every call answer the same clock; it is held by a shared pointer because
    // setClock takes one.
    static auto clock = std::make_shared<core::ManualClock>();
    return clock;
}

}  // namespace

core::ManualClock& manualClock() { return *clockInstance(); }

void installManualClock() { core::RunLoop::main().setClock(clockInstance()); }

}  // namespace testsupport
