#pragma once

#include "platform/core/Clock.h"

namespace testsupport {

// The manual clock the main run loop uses in tests: `manualClock().advance(3.0)` runs what falls due.
core::ManualClock& manualClock();
void installManualClock();

}  // namespace testsupport
