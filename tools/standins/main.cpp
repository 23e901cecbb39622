// vorndal_standins: the local stand-ins of the services the app calls, for scripts/run.
//   vorndal_standins [--port=N] [--data=FOLDER] [--overlay=FILE]
// --overlay writes the settings overlay that points the app at this server before it takes the port.
// VORNDAL_STANDINS_DELAY="<path>:<milliseconds>" holds that path's answers back (see StandinServer.h).
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/Bundle.h"
#include "platform/core/Sandbox.h"
#include "tools/standins/SettingsOverlay.h"
#include "tools/standins/StandinServer.h"

namespace {

constexpr int kDefaultPort = 8687;

// Gives what follows "name=" in the argument: "--port=80" yields "80" and "--port=" an empty view,
// while "--portx=1" or a bare "--port" yield nothing, since the character right after the name
// must be '='.
std::optional<std::string_view> option(std::string_view argument, std::string_view name) {
    if (!argument.starts_with(name) || argument.size() <= name.size() || argument[name.size()] != '=') return std::nullopt;
    return argument.substr(name.size() + 1);
}

// Called by the server's threads; the mutex keeps each timestamped line whole, and the time is
// read before locking.
void logLine(const std::string& line) {
    static std::mutex mutex;
    const std::time_t now = std::time(nullptr);
    char time[16];
    std::strftime(time, sizeof time, "%H:%M:%S", std::localtime(&now));
    std::lock_guard lock(mutex);
    std::cout << time << ' ' << line << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    int port = kDefaultPort;
    std::filesystem::path data = VORNDAL_STANDINS_DATA;
    std::optional<std::filesystem::path> overlayFile;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (const auto value = option(argument, "--port")) {
            // The end check rejects trailing text: for "80x" parsing stops at 'x', so the port is
            // refused rather than read as 80.
            const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), port);
            if (error != std::errc() || end != value->data() + value->size() || port < 1 || port > 65535) {
                std::cerr << "vorndal_standins: --port takes a port from 1 to 65535\n";
                return 2;
            }
        } else if (const auto folder = option(argument, "--data")) {
            // Options may repeat; the last one given wins.
            data = *folder;
        } else if (const auto file = option(argument, "--overlay")) {
            overlayFile = *file;
        } else {
            std::cerr << "vorndal_standins: unknown argument " << argument
                      << " (usage: vorndal_standins [--port=N] [--data=FOLDER] [--overlay=FILE])\n";
            return 2;
        }
    }

    // Read once, then used both for the overlay and by the server.
    const core::Value appSettings = core::Bundle::mainBundle().jsonObjectResource("settings.json");
    // The overlay is on disk before the port is taken, so that whoever sees the port answer finds it.
    if (overlayFile) {
        // The overlay's origin comes from the chosen port, so it matches the address the server is
        // about to take.
        const std::string overlay = standins::settingsOverlay(appSettings, standins::StandinServer::originAt(port)).dump(2);
        // Written atomically, so a reader never finds a half-written overlay.
        if (!core::Sandbox::writeAtomically(*overlayFile, core::Bytes(overlay.begin(), overlay.end()))) {
            std::cerr << "vorndal_standins: cannot write " << overlayFile->string() << '\n';
            return 1;
        }
    }
    standins::StandinServer::Options options;
    options.dataFolder = data;
    options.appSettings = appSettings;
    options.log = logLine;
    // Unset means no delay; a malformed value stops start-up with exit code 2, as a bad argument
    // does.
    if (const char* delay = std::getenv("VORNDAL_STANDINS_DELAY")) {
        options.delay = standins::StandinServer::Options::Delay::parse(delay);
        if (!options.delay) {
            std::cerr << "vorndal_standins: VORNDAL_STANDINS_DELAY takes <path>:<milliseconds>\n";
            return 2;
        }
    }
    std::string whyNot;
    // On failure start leaves its reason in whyNot, and the exit code is 1, kept apart from 2 for
    // bad usage.
    const auto server = standins::StandinServer::start(port, std::move(options), whyNot);
    if (!server) {
        std::cerr << "vorndal_standins: " << whyNot << '\n';
        return 1;
    }
    // The demo credentials are printed so whoever runs the server can sign in by hand.
    const auto& subscriber = server->state().subscriber();
    std::cout << "vorndal_standins: serving on " << server->origin() << '\n'
              << "demo account: " << subscriber.account << "  password: " << subscriber.password << std::endl;
    // Blocks until the server stops, so exit code 0 comes only after serving ends.
    server->wait();
    return 0;
}
