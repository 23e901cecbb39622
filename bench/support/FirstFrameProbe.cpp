#include "bench/support/FirstFrameProbe.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/preview/FrameStore.h"
#include "platform/preview/ScreenMirror.h"

namespace benchsupport {

namespace {
constexpr double kTimeLimitSeconds = 30;
}  // namespace

void endProbe(int code) {
    std::fflush(stdout);
    std::_Exit(code);
}

void failProbe(const char* reason) {
    std::printf("error: %s\n", reason);
    endProbe(1);
}

void loadSettingsOrFail() {
    if (const auto& problem = core::Settings::shared().problem()) failProbe(problem->c_str());
}

void drawFirstFrameOrFail() {
    // Nothing waits for frames here: the probe reads the latest one itself.
    auto frames = std::make_shared<preview::FrameStore>(1);
    auto mirror = preview::ScreenMirror::create(frames, {});
    bool reported = false;
    core::RunLoop::main().post([mirror, frames, &reported] {
        mirror->start();
        // The line goes out as the first frame exists: the run loop's next tasks (replies, timers
        // and the frames they cause) come after start-up, whatever they cost.
        if (frames->latest().number == 0) return;
        std::printf("frame %zu\n", frames->latest().png.size());
        std::fflush(stdout);
        reported = true;
    });
    if (!core::RunLoop::main().runUntil([&] { return reported; }, kTimeLimitSeconds)) failProbe("no frame");
}

}  // namespace benchsupport
