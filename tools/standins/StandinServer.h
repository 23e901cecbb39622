#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/core/Value.h"
#include "tools/standins/Fixtures.h"
#include "tools/standins/RouteContext.h"
#include "tools/standins/StandinState.h"

namespace net {
class LoopbackHttpServer;
}

namespace standins {

// The local stand-ins of the operator platform, passport, single-sign-on, store and pay services,
// all on one address on 127.0.0.1. Requests are answered on the server's own threads; each is
// logged on one line (method, path, status: never a query, a body or a cookie, which may carry
// passwords and tokens).
class StandinServer {
public:
    struct Options {
        std::filesystem::path dataFolder;
        // The app's settings: the access ids, passwords and seeds the passport checks.
        core::Value appSettings;
        DemoSubscriber subscriber;
        // Receives each log line; nothing logged when empty.
        std::function<void(const std::string&)> log;
        // A test setting: the answers to one path wait this long before they go, so that a person
        // walking the app can leave a screen before its answer comes.
        struct Delay {
            std::string path;
            std::chrono::milliseconds wait{0};
            // From "<path>:<milliseconds>" (main reads it from VORNDAL_STANDINS_DELAY), e.g.
            // "/platform/card/user/query/byphone:6000"; nothing unless the path starts with "/" and
            // the milliseconds are a whole number up to 600000.
            static std::optional<Delay> parse(std::string_view text);
        };
        std::optional<Delay> delay;
    };

    // Serves on 127.0.0.1 at `port` (0: a free one). Nothing, with the reason in `whyNot`, when the
    // fixtures cannot be read or the port cannot be had.
    static std::unique_ptr<StandinServer> start(int port, Options options, std::string& whyNot);
    ~StandinServer();
    StandinServer(const StandinServer&) = delete;
    StandinServer& operator=(const StandinServer&) = delete;

    // "http://127.0.0.1:<port>"
    const std::string& origin() const { return context_->origin; }
    // The origin of stand-ins serving at `port`.
    static std::string originAt(int port);
    StandinState& state() { return state_; }
    // Blocks until the server stops.
    void wait();

private:
    struct Passkey {};

public:
    StandinServer(Passkey, Options options, Fixtures fixtures);

private:
    Options options_;
    Fixtures fixtures_;
    StandinState state_;
    std::unique_ptr<RouteContext> context_;
    std::unique_ptr<net::LoopbackHttpServer> server_;
    std::thread thread_;
};

}  // namespace standins
