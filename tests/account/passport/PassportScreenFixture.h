#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/passport/QZComplatform.h"
#include "account/passport/XSLoginViewController.h"
#include "common/session/XSDataCenter.h"
#include "common/session/XSUserInfo.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Touches.h"
#include "tests/account/passport/PassportFixture.h"
#include "tests/support/TestEnvironment.h"

namespace testsupport {

// The passport sign-in screen as the facade presents it over the window's screen, with the passport
// service on the loopback server. `journal` records "backButtonClicked" and the facade's completion
// in the order they came.
class PassportScreenTest : public PassportServiceTest {
protected:
    static constexpr const char* kLoginPath = "/passport/generalLogin.do";
    static constexpr const char* kBindingPath = "/passport/login/getValidateInfo.do";

    // The passport service's answers to the two steps of its sign-in.
    void routePassport(const std::string& loginReply = R"({"msgcode":1,"sessionId":"S1","aid":"42"})",
                       const std::string& bindingReply = R"({"msgcode":1,"sessionId":"S2","info":{"isMobileAuthed":true}})") {
        server.route("POST", kLoginPath, json(loginReply));
        server.route("POST", kBindingPath, json(bindingReply));
    }

    std::shared_ptr<XSLoginViewController> present() {
        QZComplatform::PopCommonLoginViewWithGameId("37", window->rootViewController(), "袋鼬移动", [this] {
            journal.push_back(window->rootViewController()->presentedViewController() ? "complete while shown" : "complete");
        });
        return shown();
    }

    // The sign-in screen presented over the window's screen, or nothing.
    std::shared_ptr<XSLoginViewController> shown() const {
        const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController()->presentedViewController());
        return navigation ? std::dynamic_pointer_cast<XSLoginViewController>(navigation->viewControllers().front()) : nullptr;
    }

    // The button of the screen with that title.
    static std::shared_ptr<ui::Button> button(const std::shared_ptr<ui::View>& root, const std::string& title) {
        if (auto found = std::dynamic_pointer_cast<ui::Button>(root); found && found->currentTitle() == title) return found;
        for (const auto& child : root->subviews()) {
            if (auto found = button(child, title)) return found;
        }
        return nullptr;
    }

    static void remember(std::initializer_list<const char*> passports) {
        for (const char* passport : passports) {
            XSUserInfo record;
            record.passport = passport;
            record.saveUserInfo();
        }
    }

    // Lets the posted work run and any indicator finish fading.
    static void settle() {
        core::RunLoop::main().runUntilIdle();
        manualClock().advance(1.0);
        core::RunLoop::main().runUntilIdle();
    }

    std::vector<std::string> journal;
    core::Observation backObservation = core::NotificationCenter::defaultCenter().addObserver(
        "backButtonClicked", nullptr, [this](const core::Notification&) { journal.push_back("backButtonClicked"); });
};

}  // namespace testsupport
