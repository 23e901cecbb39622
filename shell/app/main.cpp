// The app's process entry. Until the application delegate exists it reports the sandbox it would
// run in and the non-secret facts of its bundle.
#include <iostream>

#include "platform/core/Bundle.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/render/PangoTextMeasurer.h"

int main() {
    // Without its keys and hosts the app would run on with empty ones, and wipe stored secrets.
    if (const auto& problem = core::Settings::shared().problem()) {
        std::cerr << "vorndal: cannot start: " << *problem << '\n';
        return 1;
    }
    render::PangoTextMeasurer::install();
    const auto& bundle = core::Bundle::mainBundle();
    std::cout << bundle.objectForInfoDictionaryKey("CFBundleName") << ' '
              << bundle.objectForInfoDictionaryKey("CFBundleShortVersionString") << " ("
              << bundle.objectForInfoDictionaryKey("CFBundleVersion") << ")\n"
              << "sandbox:   " << core::Sandbox::root().string() << '\n'
              << "resources: " << bundle.resourcePath().string() << '\n';
    return 0;
}
