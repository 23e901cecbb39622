#include "bench/support/LocalServices.h"

#include <cstdlib>

#include "bench/support/TemporaryFolder.h"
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
    auto folder = std::make_unique<TemporaryFolder>("vorndal-bench");
    if (folder->path().empty()) {
        whyNot = "cannot make a temporary folder";
        return nullptr;
    }
    // The settings as the app ships them, not as this process may already see them.
    const auto appSettings = core::Bundle::mainBundle().jsonObjectResource("settings.json");
    standins::StandinServer::Options options;
    options.dataFolder = VORNDAL_STANDINS_DATA;
    options.appSettings = appSettings;
    auto server = standins::StandinServer::start(0, std::move(options), whyNot);
    // With no server the overlay stays empty and the write below is skipped by the short-circuit.
    const std::string overlay = server ? standins::settingsOverlay(appSettings, server->origin()).dump(2) : "";
    if (!server || !core::Sandbox::writeAtomically(overlayFile(folder->path()), core::Bytes(overlay.begin(), overlay.end()))) {
        // When the server failed, whyNot keeps whatever its start left there.
        if (server) whyNot = "cannot write the settings overlay";
        return nullptr;
    }
    return std::make_unique<LocalServices>(Passkey{}, std::move(folder), std::move(server));
}

LocalServices::LocalServices(Passkey, std::unique_ptr<TemporaryFolder> folder,
                             std::unique_ptr<standins::StandinServer> server)
    : folder_(std::move(folder)), server_(std::move(server)) {}

LocalServices::~LocalServices() = default;

void LocalServices::useInThisProcess() const {
    ::setenv("VORNDAL_SETTINGS_OVERLAY", overlayFile(folder_->path()).c_str(), 1);
    ::setenv("VORNDAL_HOME", sandboxFolder(folder_->path()).c_str(), 1);
}

}  // namespace benchsupport
