#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/QuollUtil.h"
#include "tests/sdk/core/SdkTestSettings.h"
#include "tests/sdk/paycentre/PayTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ViewTexts.h"

namespace channeltest {

using testsupport::ScriptedReply;

inline ScriptedReply json(const std::string& body) {
    return ScriptedReply{}.withBody(body).withContentType("application/json; charset=utf-8");
}

// A key window and a loopback pay service (pay web host: game 37) for the channel screens, with the
// pay context the pay centre leaves: account "u1", access 300/9, game 37. The captcha probe answers
// "no captcha" unless a test says otherwise.
class ChannelTest : public ::testing::Test {
protected:
    static constexpr const char* kOrderPath = "/payweb/app/300/9/order/create";
    static constexpr const char* kCaptchaPath = "/payweb/Captcha.jpg";

    void SetUp() override {
        sdktest::useSdkSettings(server.url(""));
        ui::Screen::mainScreen().setSize({320, 568});
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        auto& state = KVRPToolConstants::getInstance();
        state.payAccount = "u1";
        state.payAccessId = "300";
        state.payAccessType = "9";
        state.payGameId = "37";
        state.payFrom = "1";
        state.areaID = "0";
        state.leastCharge = 0;
        setCaptchaWanted(false);
    }

    // Screens leave the window, so that the order screens, which live while they are shown, go.
    void TearDown() override {
        root->dismissViewControllerAnimated(false);
        for (const auto& view : std::vector(window->subviews())) view->removeFromSuperview();
        settle();
    }

    void setCaptchaWanted(bool wanted) {
        server.route("GET", kCaptchaPath, ScriptedReply{}.withBody("no image").withHeader("show_300_9", wanted ? "0" : "1"));
    }
    void setCards(int plateId, const std::string& reply) {
        server.route("POST", "/payweb/m/ajax/cards/query/37/" + std::to_string(plateId), json(reply));
    }
    void setOrderReply(const std::string& reply) { server.route("POST", kOrderPath, json(reply)); }

    static bool waitFor(const std::function<bool()>& done) { return core::RunLoop::main().runUntil(done, 10.0); }
    // Lets animations end and toasts go.
    static void settle(double seconds = 3.0) {
        testsupport::manualClock().advance(seconds);
        core::RunLoop::main().runUntilIdle();
    }

    // The messages on show, oldest first.
    std::vector<std::string> toasts() const {
        std::vector<std::string> texts;
        for (const auto& view : window->subviews()) {
            if (std::dynamic_pointer_cast<ui::Button>(view)) texts.push_back(testsupport::labelTextIn(view));
        }
        return texts;
    }
    bool toastShown(const std::string& text) const {
        const auto shown = toasts();
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    }

    static bool overlayOn(const std::shared_ptr<ui::View>& view) { return view->viewWithTag(QuollUtil::kLoadingTag) != nullptr; }

    // The fields of the last order created.
    paytest::Fields lastOrder() const {
        const auto orders = server.requestsFor(kOrderPath);
        return orders.empty() ? paytest::Fields{} : paytest::formFields(orders.back());
    }
    std::size_t orderCount() const { return server.requestsFor(kOrderPath).size(); }

    testsupport::LoopbackServer server;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
};

}  // namespace channeltest
