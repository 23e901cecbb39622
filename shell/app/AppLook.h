#pragma once

// The look every screen gets when its view loads: nothing laid under the bars, "返回" as the back
// item it gives the next screen, white bar tint, light status bar.
class AppLook {
public:
    // Installs the look once per process; later calls do nothing.
    static void install();
};
