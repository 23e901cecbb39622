#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/MessageComposeViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/QuollUtil.h"
#include "sdk/pay/PayNotifications.h"
#include "sdk/paycentre/OrderNotifications.h"
#include "tests/sdk/paycentre/PayTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/NotificationCounter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestResources.h"
#include "tests/support/ViewTexts.h"

namespace channeltest {

using testsupport::ReceivedRequest;
using testsupport::ScriptedReply;

inline ScriptedReply json(const std::string& body) {
    return ScriptedReply{}.withBody(body).withContentType("application/json; charset=utf-8");
}

// The head of a PNG file: enough for an image to be made of it.
inline std::string tinyPng() {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += std::string("\0\0\0\x0dIHDR", 8);
    png += std::string("\0\0\0\x04\0\0\0\x04", 8);
    png += std::string("\x08\x06\0\0\0", 5) + std::string("\0\0\0\0", 4);
    return png;
}

// A form field of a received request; "<absent>" when it was not sent.
inline std::string field(const ReceivedRequest& request, const std::string& name) {
    return paytest::valueOf(paytest::formFields(request), name);
}

// The three announcements that can end a payment, counted from when the fixture was made.
struct PaymentEndCounters {
    testsupport::NotificationCounter closed{OrderNotifications::closeOrderView};
    testsupport::NotificationCounter succeeded{PayNotifications::rechargeSucceeded};
    testsupport::NotificationCounter failed{PayNotifications::rechargeFailed};
};

// A 320 x 568 phone whose key window shows a plain screen, the pay context the pay centre leaves
// (account "demo01", access 300/9, game 37: the pay web host), and the SDK's pay hosts on a loopback
// server: the pay web host under "/payweb", the top-up API under "/topup", the card service under
// "/card", the web platform (the channel script) under "/web". Neither captcha probe asks for a
// captcha unless a test says otherwise.
class ChannelTest : public ::testing::Test {
protected:
    // The plain order create of the pay web host.
    static constexpr const char* kPlainOrderPath = "/payweb/app/300/9/order/create";
    static constexpr const char* kCaptchaPath = "/payweb/Captcha.jpg";

    void SetUp() override {
        testsupport::useResources({{"sdk",
                                    {{"payWebHost", server.url("/payweb")},
                                     {"topUpApiHost", server.url("/topup")},
                                     {"cardServiceHost", server.url("/card")},
                                     {"webPlatformHost", server.url("/web")}}}});
        deviceFacts = device::DeviceInfo::current();
        ui::Screen::mainScreen().setSize({320, 568});
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        auto& state = KVRPToolConstants::getInstance();
        state.payAccount = "demo01";
        state.payAccessId = "300";
        state.payAccessType = "9";
        state.payGameId = "37";
        state.payFrom = "1";
        state.areaID = "0";
        state.leastCharge = 0;
        answerCaptcha("/payweb", false);
        answerCaptcha("/card", false);
    }

    // Screens leave the window, so that the order screens, which live while they are shown, go; and
    // toasts, which keep themselves until they have gone, go too. The device is the one the test found.
    void TearDown() override {
        root->dismissViewControllerAnimated(false);
        for (const auto& view : std::vector(window->subviews())) view->removeFromSuperview();
        settle();
        device::DeviceInfo::setCurrent(deviceFacts);
        device::MessageComposeViewController::setCanSendText(true);
    }

    // The captcha probe and images of a host: "show_300_9: 1" in the reply says none is needed.
    void answerCaptcha(const std::string& host, bool needed) {
        server.route("GET", host + "/Captcha.jpg", [needed](const ReceivedRequest&) {
            auto reply = ScriptedReply().withBody(tinyPng()).withContentType("image/png");
            if (!needed) reply.withHeader("show_300_9", "1");
            return reply;
        });
    }

    void answerJson(const std::string& method, const std::string& path, const core::Value& reply) {
        server.route(method, path, ScriptedReply().withBody(reply.dump()).withContentType("application/json"));
    }
    void setCards(int plateId, const std::string& reply) {
        server.route("POST", "/payweb/m/ajax/cards/query/37/" + std::to_string(plateId), json(reply));
    }
    void setOrderReply(const std::string& reply) { server.route("POST", kPlainOrderPath, json(reply)); }

    // A SIM of the carrier the SDK codes so: "1" China Unicom, "2" China Mobile, "3" China Telecom,
    // anything else another carrier.
    static void useCarrier(const std::string& code) {
        const char* name = code == "1" ? "中国联通" : code == "2" ? "中国移动" : code == "3" ? "中国电信" : "Other";
        auto facts = device::DeviceInfo::current();
        facts.carrierName = std::string("CTCarrier [") + name + "]";
        device::DeviceInfo::setCurrent(facts);
    }

    // Opens a channel screen as the pay centre does: its view laid over the pay centre's.
    template <class Screen>
    std::shared_ptr<Screen> open() {
        auto screen = std::make_shared<Screen>();
        root->view()->addSubview(screen->view());
        return screen;
    }

    // A minute: the web engine of the screens under test may be slow on a busy machine.
    static bool waitFor(const std::function<bool()>& done) { return core::RunLoop::main().runUntil(done, 60.0); }
    // Runs what is due now, without letting toasts time out.
    static void turn() {
        testsupport::manualClock().advance(0);
        core::RunLoop::main().runUntilIdle();
    }
    // Lets animations end and toasts go.
    static void settle(double seconds = 3.0) {
        testsupport::manualClock().advance(seconds);
        core::RunLoop::main().runUntilIdle();
    }

    static bool overlayOn(const std::shared_ptr<ui::View>& view) { return view->viewWithTag(QuollUtil::kLoadingTag) != nullptr; }

    // The messages on show, oldest first.
    std::vector<std::string> toasts() const {
        std::vector<std::string> texts;
        for (const auto& view : window->subviews()) {
            if (std::dynamic_pointer_cast<ui::Button>(view)) texts.push_back(testsupport::labelTextIn(view));
        }
        return texts;
    }
    std::string lastToast() const {
        const auto all = toasts();
        return all.empty() ? "" : all.back();
    }
    bool toastShown(const std::string& text) const {
        const auto shown = toasts();
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    }

    // The fields of the last plain order created.
    paytest::Fields lastOrder() const {
        const auto orders = server.requestsFor(kPlainOrderPath);
        return orders.empty() ? paytest::Fields{} : paytest::formFields(orders.back());
    }
    std::size_t orderCount() const { return server.requestsFor(kPlainOrderPath).size(); }

    testsupport::LoopbackServer& server = testsupport::LoopbackServer::ofThisProgram();
    device::DeviceInfo::Facts deviceFacts;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
};

}  // namespace channeltest
