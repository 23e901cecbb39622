#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/crypto/Md5.h"
#include "tools/standins/SettingsOverlay.h"
#include "tools/standins/StandinServer.h"

namespace standinstest {

// The app's own settings file, read as the stand-ins read it.
inline core::Value appSettings() {
    const auto bytes = core::Sandbox::read(std::filesystem::path(VORNDAL_RESOURCES_DIR) / "settings.json");
    return bytes ? core::parseJson(*bytes).value_or(core::Value::object()) : core::Value::object();
}

// Stand-ins with their own fixture data, logging each line to `log`; nothing, with the reason in
// `whyNot`, when they cannot start. The app reads the settings that name them once per process, so
// all stand-ins of a program serve on the port its first ones took.
inline std::unique_ptr<standins::StandinServer> startStandins(std::function<void(const std::string&)> log, std::string& whyNot) {
    static int programPort = 0;
    standins::StandinServer::Options options;
    options.dataFolder = VORNDAL_STANDINS_DATA;
    options.appSettings = appSettings();
    options.log = std::move(log);
    auto server = standins::StandinServer::start(programPort, std::move(options), whyNot);
    if (!server) return nullptr;
    const std::string& origin = server->origin();
    programPort = std::stoi(origin.substr(origin.rfind(':') + 1));
    return server;
}

// Points this process's app at the stand-ins at `origin` through the settings overlay, as
// scripts/run does; before anything reads the settings. A fixture that calls it unsets
// VORNDAL_SETTINGS_OVERLAY when its test ends.
inline void pointTheAppAt(const std::string& origin) {
    const auto overlay = std::filesystem::path(std::getenv("VORNDAL_HOME")) / "standins-overlay.json";
    std::ofstream(overlay) << standins::settingsOverlay(appSettings(), origin).dump();
    ::setenv("VORNDAL_SETTINGS_OVERLAY", overlay.c_str(), 1);
}

// The stand-ins started anew for each test; the lines they log are kept.
class StandinsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        server = startStandins(
            [this](const std::string& line) {
                std::lock_guard lock(logMutex);
                logLines.push_back(line);
            },
            whyNot);
        ASSERT_TRUE(server) << whyNot;
    }

    void TearDown() override { ::unsetenv("VORNDAL_SETTINGS_OVERLAY"); }

    void pointTheAppAtTheStandins() {
        pointTheAppAt(server->origin());
        ASSERT_EQ(core::Settings::shared().problem(), std::nullopt);
    }

    // Signs the demo subscriber in to the operator platform; answers the session cookie
    // ("NAME=value"), or the empty text when the sign-in got no answer.
    std::string operatorSession() const {
        httplib::Client http(server->origin());
        const auto reply = http.Post("/platform/base/identity/login",
                                     httplib::Params{{"account", "17088886666"}, {"password", crypto::Md5::hex("demo2026")}});
        if (!reply) return {};
        const std::string setCookie = reply->get_header_value("Set-Cookie");
        return setCookie.substr(0, setCookie.find(';'));
    }

    // The 栗栗币 balance the operator platform answers for a session; -1 without an answer.
    long biboBalance(const std::string& session) const {
        httplib::Client http(server->origin());
        const auto reply = http.Get("/platform/personal/center/user/balance", httplib::Headers{{"Cookie", session}});
        return reply ? core::parseJson(reply->body).value_or(core::Value())["value"].get<long>() : -1L;
    }

    std::vector<std::string> log() {
        std::lock_guard lock(logMutex);
        return logLines;
    }

    // The log outlives the server, whose threads write to it until it stops.
    std::mutex logMutex;
    std::vector<std::string> logLines;
    std::unique_ptr<standins::StandinServer> server;
};

}  // namespace standinstest
