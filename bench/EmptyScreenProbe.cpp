// vorndal_empty_screen_probe: the least a start-up of the app could be, as the start-up benchmark
// times it from outside: a process that loads the settings and draws one empty screen as the
// preview draws it, linked with only what that takes.
#include "bench/support/FirstFrameProbe.h"

int main() {
    benchsupport::loadSettingsOrFail();
    benchsupport::drawFirstFrameOrFail();
    benchsupport::endProbe(0);
}
