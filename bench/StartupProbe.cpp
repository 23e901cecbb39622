// vorndal_startup_probe: one start-up of the app, as the start-up benchmark times it from outside.
//   (no argument)     loads the settings and installs the text measurer and the picture decoding
//                     as the app's entry does, launches the app's delegate and draws its first
//                     frame as the preview does; it must show the home tab
//   --returning-user  launches once and leaves the guide pages as a person would, so that the next
//                     launches in this sandbox open on the home tab
// The settings and the sandbox come from the environment.
#include <memory>
#include <string_view>

#include "bench/support/FirstFrameProbe.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/render/DecodedImages.h"
#include "platform/render/PangoTextMeasurer.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBarController.h"
#include "shell/app/AppDelegate.h"

namespace {

constexpr double kTimeLimitSeconds = 30;

bool showsHomeTab() {
    const auto app = AppDelegate::shared();
    return app && app->tb() && app->tb()->selectedIndex() == 0 && !app->guideScrollerView() &&
           ui::Application::sharedApplication().keyWindow() == app->window();
}

void leaveTheGuide() {
    const auto app = AppDelegate::shared();
    app->firstPressed();
    if (!core::RunLoop::main().runUntil([&] { return !app->guideScrollerView(); }, kTimeLimitSeconds) ||
        !core::UserDefaults::standard().synchronize()) {
        benchsupport::failProbe("the guide pages did not go");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc == 2 ? argv[1] : "";
    if (argc > 2 || (argc == 2 && mode != "--returning-user")) benchsupport::failProbe("usage: vorndal_startup_probe [--returning-user]");
    benchsupport::loadSettingsOrFail();
    render::PangoTextMeasurer::install();
    render::DecodedImages::install();
    ui::Application::sharedApplication().launch(std::make_shared<AppDelegate>());
    if (mode == "--returning-user") {
        leaveTheGuide();
        benchsupport::endProbe(0);
    }
    if (!showsHomeTab()) benchsupport::failProbe("the launch does not show the home tab");
    benchsupport::drawFirstFrameOrFail();
    benchsupport::endProbe(0);
}
