// The app's own clients, pointed at the stand-ins by the settings overlay as scripts/run does.
#include <gtest/gtest.h>

#include <optional>

#include "common/net/HTTPLogicDataBuilder.h"
#include "common/session/XSDataCenter.h"
#include "common/session/XSUserInfo.h"
#include "platform/core/RunLoop.h"
#include "platform/net/Cookie.h"
#include "platform/net/CookieStore.h"
#include "tests/tools/standins/StandinsFixture.h"

using core::Value;

namespace {

class AppAgainstStandinsTest : public standinstest::StandinsFixture {
protected:
    void SetUp() override {
        StandinsFixture::SetUp();
        pointTheAppAtTheStandins();
    }

    // Runs the main loop until the reply has come.
    std::optional<Value> await(const std::function<void(HTTPLogicDataBuilder::Completion)>& request) {
        bool done = false;
        std::optional<Value> reply;
        request([&](std::optional<Value> value) {
            reply = std::move(value);
            done = true;
        });
        core::RunLoop::main().runUntil([&] { return done; }, 30);
        return reply;
    }
};

}  // namespace

TEST_F(AppAgainstStandinsTest, TheDemoSubscriberSignsInToThePassportAndTheOperatorPlatform) {
    XSDataCenter& center = XSDataCenter::getInstance();
    center.setIsDebug(false);
    center.gameId = "37";
    center.userInfo = std::make_shared<XSUserInfo>();
    center.userInfo->passport = "17088886666";
    center.userInfo->password = "demo2026";
    std::optional<bool> passport;
    center.doLoginRequestWithCompletion([&](bool success) { passport = success; });
    core::RunLoop::main().runUntil([&] { return passport.has_value(); }, 30);
    EXPECT_EQ(passport, true);
    EXPECT_FALSE(center.sessionId.empty());

    const auto signIn = await([](auto done) { HTTPLogicDataBuilder::loginVorndalWithAccount("17088886666", "demo2026", done); });
    ASSERT_TRUE(signIn);
    EXPECT_EQ(signIn->value("code", -1), 0);
    EXPECT_EQ((*signIn)["value"].value("userId", ""), "100086");

    // The session cookie of the sign-in carries the queries that follow, also once the web container
    // has written the web session's own (here empty) cookie of the same name for the whole host.
    const auto webSession = net::Cookie::create("JSESSIONID", "", "127.0.0.1");
    ASSERT_TRUE(webSession);
    net::CookieStore::shared().setCookie(*webSession);
    const auto balance = await([](auto done) { HTTPLogicDataBuilder::getPhoneCardBiboBalanceWithFinishBlock(done); });
    ASSERT_TRUE(balance);
    EXPECT_EQ((*balance)["value"], 1280);

    const auto banner = await([](auto done) { HTTPLogicDataBuilder::getTopAdsDataFromServerFinishBlock(done); });
    ASSERT_TRUE(banner);
    EXPECT_EQ((*banner)["value"].size(), 3u);
}
