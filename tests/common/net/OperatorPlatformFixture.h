#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/ui/HUD.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Value.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/NotificationCounter.h"
#include "tests/support/TestResources.h"

namespace testsupport {

// A loopback server standing in for the operator platform: the app's resources of this process
// (written before anything reads them) point the platform's base URL at it, and the agent URL at
// its "/agent" folder. The settings are read once per process, so all tests of a program share the
// one server, started over for each.
class OperatorPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::Value settings{
            {"operatorPlatform",
             {{"baseURL", server.url("")}, {"agentURL", server.url("/agent")}, {"forumURL", "https://bbs.vorndal.example"}}},
            {"keychain", {{"accessGroup", "TEST.com.vorndal.selfservice"}}},
        };
        settings.merge_patch(moreSettings());
        core::Value info{{"CFBundleIdentifier", "com.vorndal.selfservice"}, {"CFBundleVersion", "7"}};
        info.merge_patch(moreInfo());
        useResources(settings, info);

        // A screen for the toasts and the blocking indicator to land on.
        window = std::make_shared<ui::Window>();
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
    }

    // What a fixture built on this one adds to the settings and to the bundle's facts.
    virtual core::Value moreSettings() const { return core::Value::object(); }
    virtual core::Value moreInfo() const { return core::Value::object(); }

    // The texts of the toasts on the screen, oldest first (the manual clock keeps them there).
    static std::vector<std::string> toasts() {
        std::vector<std::string> texts;
        const auto screen = HUD::rootView();
        if (!screen) return texts;
        std::function<void(const ui::View&)> collect = [&](const ui::View& view) {
            if (const auto* label = dynamic_cast<const ui::Label*>(&view)) texts.push_back(label->text());
            for (const auto& child : view.subviews()) collect(*child);
        };
        for (const auto& view : screen->subviews()) {
            if (view->tag == HUD::toastTag) collect(*view);
        }
        return texts;
    }

    static bool indicatorShown() { return ui::ProgressHUD::HUDForView(HUD::rootView()) != nullptr; }

    // Waits until the server holds a reply back, with the blocking indicator up, then `leave`s the
    // screen that showed it; answers whether the indicator went at once.
    bool leavingTakesTheIndicatorAlong(const std::function<void()>& leave) {
        if (!waitFor([this] { return server.heldCount() == 1; })) return false;
        const auto indicator = ui::ProgressHUD::HUDForView(HUD::rootView());
        if (!indicator) return false;
        leave();
        return indicator->isHiding();
    }

    // Lets the server's held answer go and waits until the app has had it: no reply is on its way to
    // the main loop any more (RunLoop::postsComing), so the app's request has handed its end over,
    // and the loop has run what was handed over. Answers false when that takes longer than a minute.
    bool releaseAndWaitForTheAnswer() {
        server.release();
        auto& loop = core::RunLoop::main();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        // Looked at between short runs of the loop: neither count wakes it as it changes.
        while (server.heldCount() != 0 || loop.postsComing() != 0) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            loop.runFor(0.001);
        }
        loop.runUntilIdle();
        return true;
    }

    // Runs the main loop until `done` or a few seconds have passed.
    // A minute: the web engine of the screens under test may be slow on a busy machine.
    static bool waitFor(const std::function<bool()>& done) { return core::RunLoop::main().runUntil(done, 60.0); }

    static ScriptedReply json(std::string body, int status = 200) {
        return ScriptedReply{}.withStatus(status).withBody(std::move(body)).withContentType("application/json");
    }

    LoopbackServer& server = LoopbackServer::ofThisProgram();
    std::shared_ptr<ui::Window> window;
};

}  // namespace testsupport
