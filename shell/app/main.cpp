// The app's process entry: the application runs with the app's delegate until it stops. With
// --preview[=PORT] its screen is also shown on a page on 127.0.0.1 (platform/preview).
#include <iostream>
#include <memory>
#include <optional>

#include "platform/core/Settings.h"
#include "platform/preview/AlipayCashier.h"
#include "platform/preview/PreviewServer.h"
#include "platform/render/DecodedImages.h"
#include "platform/render/PangoTextMeasurer.h"
#include "platform/ui/Application.h"
#include "platform/vendor/PushClient.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/PreviewHostActions.h"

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
    render::DecodedImages::install();

    std::unique_ptr<preview::PreviewServer> preview;
    if (previewPort) {
        std::string whyNot;
        // A simulated push reaches the app as the push service's would.
        preview = preview::PreviewServer::start(
            *previewPort, [](const core::Value& payload) { vendor::PushClient::shared().receivePush(payload); },
            previewHostActions(), whyNot);
        if (!preview) {
            std::cerr << "vorndal: " << whyNot << '\n';
            return 1;
        }
        std::cout << "preview: " << preview->url() << std::endl;
        preview::installAlipayCashier();
    }
    return ui::Application::main(std::make_shared<AppDelegate>());
}
