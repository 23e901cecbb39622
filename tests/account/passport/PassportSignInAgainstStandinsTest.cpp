// The sign-in screen driven as a subscriber would, against the local stand-ins, pointed at them by
// the settings overlay as scripts/run does. The test plays the home tab's part: on "LoginInfo" it
// runs the operator stage.
#include <gtest/gtest.h>

#include <optional>

#include "account/passport/LoginViewModel.h"
#include "account/passport/QZComplatform.h"
#include "account/passport/XSLoginViewController.h"
#include "common/session/LoginInfo.h"
#include "common/session/XSDataCenter.h"
#include "common/session/XSUserInfo.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"
#include "tests/account/passport/PassportFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/tools/standins/StandinsFixture.h"

namespace {

class PassportSignInAgainstStandinsTest : public standinstest::StandinsFixture {
protected:
    void SetUp() override {
        StandinsFixture::SetUp();
        pointTheAppAtTheStandins();
        QZComplatform::setDebug("false");

        window = std::make_shared<ui::Window>();
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
    }

    void TearDown() override {
        testsupport::signOutAsAtLaunch();
        StandinsFixture::TearDown();
    }

    std::shared_ptr<XSLoginViewController> shown() const {
        const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController()->presentedViewController());
        return navigation ? std::dynamic_pointer_cast<XSLoginViewController>(navigation->topViewController()) : nullptr;
    }

    std::shared_ptr<ui::Button> signInButton(const std::shared_ptr<ui::View>& root) const {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(root); button && button->currentTitle() == "登录") return button;
        for (const auto& child : root->subviews()) {
            if (auto button = signInButton(child)) return button;
        }
        return nullptr;
    }

    std::shared_ptr<ui::Window> window;
};

}  // namespace

TEST_F(PassportSignInAgainstStandinsTest, TheDemoSubscriberSignsInThroughTheScreen) {
    // The home tab's part: the operator stage on every passport sign-in.
    auto operatorStage = core::NotificationCenter::defaultCenter().addObserver("LoginInfo", nullptr, [](const core::Notification& n) {
        LoginViewModel::loginRequest(n.userInfo.value("username", ""), n.userInfo.value("password", ""), [](auto) {});
    });
    bool completed = false;
    QZComplatform::PopCommonLoginViewWithGameId("37", window->rootViewController(), "袋鼬移动", [&] { completed = true; });
    const auto screen = shown();
    ASSERT_NE(screen, nullptr);

    // A wrong password first: the passport refuses it and the screen stays.
    ASSERT_TRUE(ui::Touches::typeText(screen->passportTextField(), "17088886666"));
    ASSERT_TRUE(ui::Touches::typeText(screen->passwordTextField(), "wrong"));
    ASSERT_TRUE(ui::Touches::tap(signInButton(screen->view())));
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return XSDataCenter::getInstance().userInfo == nullptr; }, 30));
    EXPECT_EQ(shown(), screen);
    EXPECT_FALSE(LoginInfo::sharedInstance().isLogined());

    // The indicator fades before the next tap can reach the form.
    testsupport::manualClock().advance(1.0);
    core::RunLoop::main().runUntilIdle();
    screen->passwordTextField()->setText("demo2026");
    ASSERT_TRUE(ui::Touches::tap(signInButton(screen->view())));
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return completed; }, 30));
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(LoginInfo::sharedInstance().isLogined());
    EXPECT_EQ(LoginInfo::sharedInstance().userID, "100086");
    EXPECT_TRUE(XSDataCenter::getInstance().state);
    ASSERT_FALSE(XSUserInfo::getAllUserInfo().empty());
    EXPECT_EQ(XSUserInfo::getAllUserInfo().front()->passport, "17088886666");
}
