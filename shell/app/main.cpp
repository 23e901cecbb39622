// The app's process entry. Until the application delegate exists it reports the sandbox it would
// run in and the non-secret facts of its bundle. With --preview[=PORT] it shows its screen on a
// page on 127.0.0.1 and runs until it is stopped.
#include <iostream>
#include <optional>

#include "platform/core/Bundle.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/preview/PreviewServer.h"
#include "platform/render/PangoTextMeasurer.h"
#include "platform/ui/Application.h"

int main(int argc, char** argv) {
    std::optional<int> previewPort;
    for (int i = 1; i < argc; ++i) {
        previewPort = preview::PreviewServer::portFromArgument(argv[i]);
        if (!previewPort || *previewPort < 0) {
            std::cerr << "vorndal: unknown argument " << argv[i] << " (usage: vorndal [--preview[=PORT]])\n";
            return 2;
        }
    }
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
    if (!previewPort) return 0;

    std::string whyNot;
    const auto preview = preview::PreviewServer::start(
        *previewPort,
        [](const core::Value& payload) { ui::Application::sharedApplication().deliverRemoteNotification(payload); },
        whyNot);
    if (!preview) {
        std::cerr << "vorndal: " << whyNot << '\n';
        return 1;
    }
    std::cout << "preview:   " << preview->url() << std::endl;
    core::RunLoop::main().run();
    return 0;
}
