#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "common/session/LoginInfo.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Value.h"
#include "platform/core/UserDefaults.h"
#include "platform/preview/FrameStore.h"
#include "platform/preview/ScreenMirror.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Touches.h"
#include "shell/app/CustomNavigationController.h"
#include "shell/home/MainPageViewController.h"
#include "tests/shell/app/AppFixture.h"
#include "tests/shell/home/HomeTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

class LeavingALoadingPageTest : public testsupport::AppTest {};

}  // namespace

// A home banner's page, which the server holds back as a slow network would, is left with the
// device preview's Back (the system's, which the indicator does not cover) before it has loaded:
// the home tab is back with nothing over it, and a tap on the tab bar a second later changes the
// screen.
TEST_F(LeavingALoadingPageTest, BackBeforeABannersPageLoadsLeavesTheAppTakingTouches) {
    core::UserDefaults::standard().setBool(true, "1.9_firstStart");  // no guide over the tabs
    const core::Value banner = {{"iconUrl", server.url("/banner.png")}, {"name", "横幅"}, {"linkUrl", server.url("/slow.html")}};
    server.route("GET", "/platform/index/1/0", json(core::Value{{"code", 0}, {"value", core::Value::array({banner})}}.dump()));
    server.route("GET", "/banner.png", testsupport::pngReply());
    server.route("GET", "/slow.html", testsupport::ScriptedReply{}.withBody("<title>慢</title>").withContentType("text/html").held());
    ASSERT_TRUE(launch());
    const auto home = app->navigationController();
    const auto mainPage = std::dynamic_pointer_cast<MainPageViewController>(home->topViewController());
    ASSERT_NE(mainPage, nullptr);
    ASSERT_TRUE(waitFor([&] { return mainPage->adjcTopic()->pages().size() == 3; }));

    ASSERT_TRUE(ui::Touches::tap(mainPage->adjcTopic()->pages()[1]));
    const auto page = testsupport::topWebPage(*home);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    ASSERT_TRUE(indicatorShown());

    const auto mirror = preview::ScreenMirror::create(std::make_shared<preview::FrameStore>(1), nullptr);
    ASSERT_TRUE(mirror->goBack());
    EXPECT_EQ(home->topViewController(), mainPage);
    EXPECT_FALSE(indicatorShown());
    testsupport::manualClock().advance(1.0);
    core::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(ui::Touches::tap(app->tb()->tabBar()->buttonAtIndex(1)));
    EXPECT_EQ(app->tb()->selectedIndex(), 1);
    EXPECT_FALSE(indicatorShown());
}

namespace {

// A way for the person to leave the home tab, and to come back to it.
struct Way {
    const char* name;
    std::function<void(AppDelegate& app)> leave;
    std::function<void(AppDelegate& app)> comeBack;
};

void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

class LeavingBeforeTheSimOrderTest : public testsupport::AppTest, public ::testing::WithParamInterface<Way> {};

}  // namespace

// 补换卡 on the home tab asks for the subscriber's SIM order, which the server holds back; the person
// moves on before the answer. When the answer comes nothing opens, on show or off it, no indicator
// blocks the app, and once the person is back on the home tab the page is not opened there either:
// a tap on the tab bar a second later changes the screen.
TEST_P(LeavingBeforeTheSimOrderTest, TheAnswerOpensNothingAndTheNextTapChangesTheScreen) {
    core::UserDefaults::standard().setBool(true, "1.9_firstStart");  // no guide over the tabs
    server.route("GET", "/platform/card/user/query/byphone", json(R"({"code":0,"value":{"isAllow":true}})").held());
    ASSERT_TRUE(launch());
    LoginInfo::sharedInstance().loginPhone = "17088886666";
    LoginInfo::sharedInstance().loginPassword = "demo2026";
    const auto home = app->navigationController();
    const auto mainPage = std::dynamic_pointer_cast<MainPageViewController>(home->topViewController());
    ASSERT_NE(mainPage, nullptr);
    const auto shortcut = testsupport::homeShortcut(*mainPage, "补换卡");
    ASSERT_NE(shortcut, nullptr);

    ASSERT_TRUE(ui::Touches::tap(shortcut->selectButton()));
    EXPECT_TRUE(leavingTakesTheIndicatorAlong([&] { GetParam().leave(*app); }));
    const auto onShow = testsupport::screenOnShow();
    ASSERT_TRUE(releaseAndWaitForTheAnswer());
    EXPECT_EQ(testsupport::screenOnShow(), onShow);
    EXPECT_FALSE(indicatorShown());

    GetParam().comeBack(*app);
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(testsupport::screenOnShow(), mainPage);
    testsupport::manualClock().advance(1.0);
    core::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(indicatorShown());
    ASSERT_TRUE(ui::Touches::tap(app->tb()->tabBar()->buttonAtIndex(1)));
    EXPECT_EQ(app->tb()->selectedIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    ThreeWays, LeavingBeforeTheSimOrderTest,
    ::testing::Values(
        // As a host-panel action does.
        Way{"Push", [](AppDelegate& app) { app.navigationController()->pushViewController(std::make_shared<ui::ViewController>(), true); },
            [](AppDelegate& app) { app.navigationController()->popViewControllerAnimated(false); }},
        Way{"AnotherTab", [](AppDelegate& app) { app.tb()->userSelectedIndex(2); },
            [](AppDelegate& app) { app.tb()->userSelectedIndex(0); }},
        Way{"PresentedScreen", [](AppDelegate& app) { app.tb()->presentViewController(std::make_shared<ui::ViewController>(), true); },
            [](AppDelegate& app) { app.tb()->dismissViewControllerAnimated(false); }}),
    [](const ::testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });
