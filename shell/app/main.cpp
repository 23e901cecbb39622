// The app's process entry: the application runs with the app's delegate until it stops.
#include <iostream>
#include <memory>

#include "platform/core/Settings.h"
#include "platform/render/PangoTextMeasurer.h"
#include "platform/ui/Application.h"
#include "shell/app/AppDelegate.h"

int main() {
    // Without its keys and hosts the app would run on with empty ones, and wipe stored secrets.
    if (const auto& problem = core::Settings::shared().problem()) {
        std::cerr << "vorndal: cannot start: " << *problem << '\n';
        return 1;
    }
    render::PangoTextMeasurer::install();
    return ui::Application::main(std::make_shared<AppDelegate>());
}
