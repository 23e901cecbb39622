// vorndal_startup_probe: one start-up of the app, as the start-up benchmark times it from outside.
//   --home            loads the settings, launches the app's delegate and draws its first frame
//   --empty           loads the settings and draws one empty screen
//   --returning-user  launches once and leaves the guide pages as a person would, so that the next
//                     launches in this sandbox open on the home tab
// The frame is drawn by the preview's own mirror (PNG at scale 2); when it exists the probe prints
// "frame <bytes>" and ends at once; when it cannot, it prints "error: <reason>" and ends with 1.
// The settings and the sandbox come from the environment.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/preview/FrameStore.h"
#include "platform/preview/ScreenMirror.h"
#include "platform/render/PangoTextMeasurer.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBarController.h"
#include "shell/app/AppDelegate.h"

namespace {

constexpr double kTimeLimitSeconds = 30;

// Ends without tearing anything down: teardown is no part of start-up, and the app still has
// requests under way that the process must not wait for. The engine's helper processes end when
// their connection to this one closes.
[[noreturn]] void end(int code) {
    std::fflush(stdout);
    std::_Exit(code);
}

// On the output, where the benchmark reads it (it leaves the engine's chatter on stderr unread).
[[noreturn]] void fail(const char* reason) {
    std::printf("error: %s\n", reason);
    end(1);
}

bool showsHomeTab() {
    const auto app = AppDelegate::shared();
    return app && app->tb() && app->tb()->selectedIndex() == 0 && !app->guideScrollerView() &&
           ui::Application::sharedApplication().keyWindow() == app->window();
}

// The first frame, drawn as the app's preview draws it: its mirror starts from the run loop after
// the launch and publishes the PNG.
void drawFirstFrame() {
    auto frames = std::make_shared<preview::FrameStore>();
    auto mirror = preview::ScreenMirror::create(frames, {});
    core::RunLoop::main().post([mirror] { mirror->start(); });
    if (!core::RunLoop::main().runUntil([&] { return frames->latest().number > 0; }, kTimeLimitSeconds)) {
        fail("no frame");
    }
    std::printf("frame %zu\n", frames->latest().png.size());
}

void leaveTheGuide() {
    const auto app = AppDelegate::shared();
    app->firstPressed();
    if (!core::RunLoop::main().runUntil([&] { return !app->guideScrollerView(); }, kTimeLimitSeconds) ||
        !core::UserDefaults::standard().synchronize()) {
        fail("the guide pages did not go");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc == 2 ? argv[1] : "";
    if (mode != "--home" && mode != "--empty" && mode != "--returning-user") {
        std::fprintf(stderr, "usage: vorndal_startup_probe --home | --empty | --returning-user\n");
        return 2;
    }
    // What the app's entry does before anything else.
    if (const auto& problem = core::Settings::shared().problem()) {
        fail(problem->c_str());
    }
    render::PangoTextMeasurer::install();
    if (mode == "--empty") {
        drawFirstFrame();
        end(0);
    }
    ui::Application::sharedApplication().launch(std::make_shared<AppDelegate>());
    if (mode == "--returning-user") {
        leaveTheGuide();
        end(0);
    }
    if (!showsHomeTab()) {
        fail("the launch does not show the home tab");
    }
    drawFirstFrame();
    end(0);
}
