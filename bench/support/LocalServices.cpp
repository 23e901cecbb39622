#include "bench/support/LocalServices.h"

#include <cstdlib>

#include "platform/core/Bundle.h"
#include "platform/core/Sandbox.h"
#include "tools/standins/SettingsOverlay.h"
#include "tools/standins/StandinServer.h"

namespace benchsupport {
namespace fs = std::filesystem;

namespace {

fs::path overlayFile(const fs::path& folder) { return folder / "settings-overlay.json"; }
fs::path sandboxFolder(const fs::path& folder) { return folder / "home"; }

}  // namespace

std::unique_ptr<LocalServices> LocalServices::start(std::string& whyNot) {
    std::string pattern = (fs::temp_directory_path() / "vorndal-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        whyNot = "cannot make a temporary folder";
        return nullptr;
    }
    const fs::path folder = pattern;
    // The settings as the app ships them, not as this process may already see them.
    const auto appSettings = core::Bundle::mainBundle().jsonObjectResource("settings.json");
    standins::StandinServer::Options options;
    options.dataFolder = VORNDAL_STANDINS_DATA;
    options.appSettings = appSettings;
    auto server = standins::StandinServer::start(0, std::move(options), whyNot);
    const std::string overlay = server ? standins::settingsOverlay(appSettings, server->origin()).dump(2) : "";
    if (!server || !core::Sandbox::writeAtomically(overlayFile(folder), core::Bytes(overlay.begin(), overlay.end()))) {
        if (server) whyNot = "cannot write the settings overlay";
        std::error_code ec;
        fs::remove_all(folder, ec);
        return nullptr;
    }
    return std::make_unique<LocalServices>(Passkey{}, folder, std::move(server));
}

LocalServices::LocalServices(Passkey, fs::path folder, std::unique_ptr<standins::StandinServer> server)
    : folder_(std::move(folder)), server_(std::move(server)) {}

LocalServices::~LocalServices() {
    server_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

void LocalServices::useInThisProcess() const {
    ::setenv("VORNDAL_SETTINGS_OVERLAY", overlayFile(folder_).c_str(), 1);
    ::setenv("VORNDAL_HOME", sandboxFolder(folder_).c_str(), 1);
}

}  // namespace benchsupport
