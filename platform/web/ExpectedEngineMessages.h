#pragma once

namespace web {

// What the toolkit and the engine say every time about a choice this process made on purpose:
// GL switched off (GDK_DEBUG=gl-disable) and no accessibility bridge (GTK_A11Y=none or
// NO_AT_BRIDGE=1, which the engine's web processes are then told too). Those messages are dropped;
// every other one is written as before.
class ExpectedEngineMessages {
public:
    // Once per process, before the toolkit starts.
    static void quiet();
};

}  // namespace web
