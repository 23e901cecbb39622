#pragma once

#include <memory>
#include <string>

#include "platform/ui/Application.h"
#include "common/net/HTTPCommunication.h"
#include "platform/net/HttpRequest.h"
#include "shell/app/AppDelegate.h"
#include "services/messages/MessageModel.h"
#include "shell/app/BBLaunchAdMonitor.h"
#include "tests/common/net/OperatorPlatformFixture.h"

namespace testsupport {

// The operator platform, the app store lookup, the account security and the store hosts on one
// loopback server, which is also the operator's trusted web host, and the app's delegate ready to
// launch. The launch advertisement query answers "none" unless a test routes it. The app reads its
// settings once per process, so every test of the program has these.
class AppTest : public OperatorPlatformTest {
protected:
    void SetUp() override {
        OperatorPlatformTest::SetUp();
        server.route("GET", "/platform/index/4/0", json(R"({"code":1,"msg":"none"})"));
    }
    core::Value moreSettings() const override {
        return {{"appStore", {{"lookupHost", server.url("/store")}, {"webPrefix", "https://apps.example/"}, {"appId", "42"}}},
                {"web", {{"makerDomain", "127.0.0.1"}, {"bridgeOrigins", core::Value::array({server.url("")})}}},
                {"passport", {{"accountSecurityHost", server.url("")}}},
                {"sdk", {{"storeHost", server.url("")}}}};
    }
    core::Value moreInfo() const override { return {{"CFBundleShortVersionString", "1.9"}}; }
    // The process keeps one message store: the pushes a test stored go with the test.
    void TearDown() override {
        EXPECT_TRUE(waitFor([this] { return settled(); }));
        MessageModel::sharedInstance().clearAllMessage(nullptr);
    }

    // Launches the application with a new delegate and waits until its launch advertisement query
    // has been answered; answers what the launch answered.
    bool launch() {
        const bool answer = launchWithoutWaiting();
        EXPECT_TRUE(waitFor([this] { return settled(); }));
        return answer;
    }
    bool launchWithoutWaiting() {
        app = std::make_shared<AppDelegate>();
        return ui::Application::sharedApplication().launch(app);
    }

    // Nothing the app started on the network is still under way.
    bool settled() const {
        const auto query = app ? app->launchAdRequest() : nullptr;
        const auto check = app ? app->versionCheck() : nullptr;
        return (!query || query->isFinished()) && (!check || !check->didFinishBlock) &&
               BBLaunchAdMonitor::defaultMonitor().loadsInFlight() == 0;
    }

    std::shared_ptr<AppDelegate> app;
};

}  // namespace testsupport
