#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/device/MessageComposeViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sdk/account/AccountScreens.h"
#include "sdk/account/LoginViewController.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/QuollUtil.h"
#include "tests/sdk/core/FormFields.h"
#include "tests/sdk/core/SdkTestSettings.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ViewTexts.h"

namespace sdktest {

// The value of the body's field of that name; "<missing>" when there is none.
inline std::string fieldIn(const std::string& body, const std::string& name) {
    for (const auto& [key, value] : fieldsOf(body)) {
        if (key == name) return value;
    }
    return "<missing>";
}

// A key window at a phone's size and every SDK host on a loopback server.
class AccountScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        useSdkSettings(server.url(""));
        ui::Screen::mainScreen().setSize({320, 568});
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
    }

    // Closes every screen and alert left on show and lets every toast run its course, so that none is
    // left keeping itself (a screen, with what it still has running); puts back what tests change of
    // the device and of the registration service's address.
    void TearDown() override {
        closeScreens();
        for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        settle();
        device::MessageComposeViewController::setCanSendText(true);
        device::MessageOutbox::clear();
        KVRPToolConstants::getInstance().HTTP_ADDRESS = KVRPToolConstants::registrationBase();
    }
    // Closes the account screens on the window as their own buttons would: the SDK keeps each shown
    // screen until it closes.
    void closeScreens() {
        std::vector<std::shared_ptr<ui::ViewController>> shown;
        const std::function<void(const std::shared_ptr<ui::View>&)> collect = [&](const std::shared_ptr<ui::View>& view) {
            if (auto screen = view->viewController(); screen && AccountScreens::isShown(*screen)) shown.push_back(screen);
            for (const auto& child : view->subviews()) collect(child);
        };
        collect(window);
        for (const auto& screen : shown) AccountScreens::close(*screen);
    }
    static void settle() {
        testsupport::manualClock().advance(2.0);
        testsupport::manualClock().advance(0.5);
        core::RunLoop::main().runUntilIdle();
    }

    void waitFor(const std::function<bool()>& condition) { core::RunLoop::main().runUntil(condition, 5.0); }

    // The toasts on the window, oldest first; "@bottom" marks one 20 points above the bottom.
    std::vector<std::string> toasts() const {
        std::vector<std::string> texts;
        for (const auto& view : window->subviews()) {
            if (!std::dynamic_pointer_cast<ui::Button>(view)) continue;
            texts.push_back(testsupport::labelTextIn(view) + (view->frame().maxY() == 548 ? "@bottom" : ""));
        }
        return texts;
    }

    // The sign-in screens whose views are on the window.
    std::vector<std::shared_ptr<LoginViewController>> signInScreens() const {
        std::vector<std::shared_ptr<LoginViewController>> screens;
        for (const auto& view : window->subviews()) {
            if (auto login = std::dynamic_pointer_cast<LoginViewController>(view->viewController())) screens.push_back(login);
        }
        return screens;
    }

    // The back button shows the bundle's arrow, and no title is drawn across it.
    static void expectBackArrowAlone(ui::Button& back) {
        back.layoutIfNeeded();
        ASSERT_TRUE(back.currentImage());
        const bool titled = !back.titleLabel()->text().empty();
        EXPECT_FALSE(titled && back.titleLabel()->frame().intersects(back.imageView()->frame()));
    }

    static bool loading(const std::shared_ptr<ui::View>& view) { return view->viewWithTag(QuollUtil::kLoadingTag) != nullptr; }

    std::vector<testsupport::ReceivedRequest> sent(const std::string& path) const { return server.requestsFor(path); }

    testsupport::LoopbackServer& server = testsupport::LoopbackServer::ofThisProgram();
    std::shared_ptr<ui::Window> window;
};

}  // namespace sdktest
