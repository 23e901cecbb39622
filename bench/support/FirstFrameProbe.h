#pragma once

namespace benchsupport {

// What the start-up probes share. A probe prints one line on its output, "frame <bytes>" once its
// first frame exists or "error: <reason>", and ends at once: teardown is no part of start-up.

// Ends the process now, its output flushed, without running destructors.
[[noreturn]] void endProbe(int code);
[[noreturn]] void failProbe(const char* reason);
// What the app's entry does first: loads the settings, ending the probe when they are unusable.
void loadSettingsOrFail();
// Draws the first frame as the app's preview does (its mirror starts from the run loop and
// publishes a PNG at scale 2 of the key window, or of an empty screen without one), then prints
// its line.
void drawFirstFrameOrFail();

}  // namespace benchsupport
