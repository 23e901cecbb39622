#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/session/CurrentSession.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Value.h"
#include "platform/net/CookieStore.h"
#include "shell/web/WebAppServices.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/NotificationCounter.h"
#include "tests/support/TestResources.h"

namespace testsupport {

inline ScriptedReply html(std::string body) {
    return ScriptedReply{}.withBody(std::move(body)).withContentType("text/html; charset=utf-8");
}

// The app's side of the web pages, recording what it was asked.
class RecordingAppServices : public WebAppServices {
public:
    std::vector<std::vector<std::optional<std::string>>> payments;
    std::vector<std::string> openedURLs;
    std::vector<std::string> events;
    std::vector<ShareContent> shares;
    bool openAnswer = false;

    void quollVorndalinPay(const std::optional<std::string>& a, const std::optional<std::string>& b,
                           const std::optional<std::string>& c, const std::optional<std::string>& d,
                           const std::optional<std::string>& e, const std::optional<std::string>& f) override {
        payments.push_back({a, b, c, d, e, f});
    }
    bool handleOpenURL(const std::string& url) override {
        openedURLs.push_back(url);
        return openAnswer;
    }
    void event(const std::string& eventId) override { events.push_back(eventId); }
    void presentShareSheet(ui::ViewController&, const ShareContent& content) override { shares.push_back(content); }
};

// The web pages come from a loopback server at 127.0.0.1, which the app's settings of this process
// (written before anything reads them) trust: its origin is the bridge's allow-list, its host the
// maker's domain, and it is the operator platform. "localhost" reaches the same server as a host
// nobody trusts. The app reads its settings once per process, so every test of a program run whole
// talks to the one server they name, started afresh for each test.
class WebTest : public ::testing::Test {
protected:
    void SetUp() override {
        useResources(
            {
                {"operatorPlatform", {{"baseURL", server.url("")}, {"agentURL", server.url("/agent")}}},
                {"keychain", {{"accessGroup", "TEST.com.vorndal.selfservice"}}},
                {"web", {{"makerDomain", "127.0.0.1"}, {"bridgeOrigins", core::Value::array({server.url("")})}}},
            },
            {{"CFBundleIdentifier", "com.vorndal.selfservice"},
             {"CFBundleIcons", {{"CFBundlePrimaryIcon", {{"CFBundleIconFiles", core::Value::array({"AppIcon60x60"})}}}}}});
    }

    // The session a test signed in with and the cookies its pages got end with it, as the app's
    // clearing ends them.
    void TearDown() override {
        CurrentSession::sharedSession().clear();
        net::CookieStore::shared().clear();
    }

    // The same path on the host nobody trusts.
    std::string foreignURL(const std::string& path) const {
        return "http://localhost:" + std::to_string(server.port()) + path;
    }

    // The engine may be slow on a busy machine: a minute before a test gives up.
    static bool waitFor(const std::function<bool()>& done) { return core::RunLoop::main().runUntil(done, 60.0); }

    LoopbackServer& server = LoopbackServer::ofThisProgram();
};

}  // namespace testsupport
