#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/net/Url.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sdk/core/KVRPToolConstants.h"
#include "tests/sdk/core/SdkTestSettings.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ViewTexts.h"

namespace sdktest {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The fields of a form body, unescaped, in order.
inline Fields fieldsOf(const std::string& body) {
    Fields fields;
    std::size_t start = 0;
    while (!body.empty() && start <= body.size()) {
        const std::size_t end = std::min(body.find('&', start), body.size());
        const std::string pair = body.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        fields.emplace_back(*net::percentUnescape(pair.substr(0, equals)), *net::percentUnescape(pair.substr(equals + 1)));
        start = end + 1;
    }
    return fields;
}

// A record as the host's set-up leaves it, with a device id whose signatures are known answers.
inline const KVRPUserInfo kDeviceRecord{.token = "", .phoneNo = "", .UUID = "4142", .sourceUUID = "dev-1", .aid = "",
                                        .appid = "36", .identity = "", .uPhoto = "", .uNickName = "", .passport = "",
                                        .password = "", .channel = "1", .appchannel = "1", .platformid = "998",
                                        .platformversion = "1.0.0"};

// The SDK's account screens on a 320 × 568 key window against a loopback server, with the sign-in
// notifications written down as they are posted.
class AccountScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        useSdkSettings(server.url(""));
        ui::Screen::mainScreen().setSize({320, 568});
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        for (const char* name : {"VxcLoginSucceedNotification", "VxcLoginFailNotification", "VxcGobackFailNotification"}) {
            observations.push_back(core::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const core::Notification& n) { posted.push_back(n.name); }));
        }
        KVRPToolConstants::getInstance().userInfo = kDeviceRecord;
    }

    // Lets every toast run its course, so that none is left keeping itself.
    void TearDown() override {
        testsupport::manualClock().advance(2.0);
        testsupport::manualClock().advance(0.5);
    }

    static KVRPUserInfo& user() { return KVRPToolConstants::getInstance().userInfo; }

    // Runs the loop until the condition holds (or a few seconds went by).
    static void runUntil(const std::function<bool()>& condition) { core::RunLoop::main().runUntil(condition, 5.0); }
    void waitForRequests(const std::string& path, std::size_t count) {
        runUntil([&] { return server.requestsFor(path).size() >= count; });
    }
    // Waits for the reply to the latest request for `path` to have been taken in.
    void waitForReply(const std::string& path, std::size_t count, const std::function<bool()>& taken) {
        waitForRequests(path, count);
        runUntil(taken);
    }

    // The toasts on the window, oldest first; "@bottom" marks one 20 points above the bottom.
    std::vector<std::string> toasts() const {
        std::vector<std::string> texts;
        for (const auto& bubble : window->subviews()) {
            if (!std::dynamic_pointer_cast<ui::Button>(bubble)) continue;
            texts.push_back(testsupport::labelTextIn(bubble) + (bubble->frame().maxY() == 548 ? "@bottom" : ""));
        }
        return texts;
    }

    Fields sentFields(const std::string& path, std::size_t index = 0) const {
        const auto requests = server.requestsFor(path);
        return index < requests.size() ? fieldsOf(requests[index].body) : Fields{};
    }

    testsupport::LoopbackServer server;
    std::shared_ptr<ui::Window> window;
    std::vector<core::Observation> observations;
    std::vector<std::string> posted;
};

}  // namespace sdktest
