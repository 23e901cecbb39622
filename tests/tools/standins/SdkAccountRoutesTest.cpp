// The SDK's screenless account operations, made by the app's own code, against the stand-ins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/VxComPlatform.h"
#include "tests/sdk/signin/AccountNotifications.h"
#include "tests/tools/standins/StandinsFixture.h"
#include "tools/standins/DemoSubscriber.h"

namespace {

class SdkAccountRoutesTest : public standinstest::StandinsFixture {
protected:
    void SetUp() override {
        StandinsFixture::SetUp();
        pointTheAppAtTheStandins();
        for (const char* name : sdktest::kAccountNotifications) {
            // Each observer captures this and is held in observations for the fixture's lifetime.
            observations.push_back(core::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const core::Notification& n) { heard.push_back(n.name + " " + n.userInfo.dump()); }));
        }
        // Initialised after the observers are in place, so anything posted during init is recorded
        // too.
        VxComPlatform::quollInit("1", "998", "1.0.0");
    }

    // Starts an operation and answers what it posted last.
    std::string outcomeOf(const std::function<void()>& operation) {
        // Only notifications posted after this point count. The wait ends at the first new one or
        // after 5 seconds, and if several arrived by then the last one is answered.
        const std::size_t before = heard.size();
        operation();
        core::RunLoop::main().runUntil([&] { return heard.size() > before; }, 5.0);
        // With nothing posted within the wait, the answer is "nothing", which none of the tests'
        // expected outcomes match.
        return heard.size() > before ? heard.back() : "nothing";
    }

    // The code of the last "SMS code for <to>: <code>" line of the stand-ins' log.
    std::string lastSmsCode(const std::string& to) {
        const std::string prefix = "SMS code for " + to + ": ";
        const auto lines = log();
        // Scans the log from its end, so the newest code wins when one number was sent several
        // codes. An empty string means no code was logged for it.
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            if (line->starts_with(prefix)) return line->substr(prefix.size());
        }
        return "";
    }

    standins::DemoSubscriber demo;
    std::vector<core::Observation> observations;
    std::vector<std::string> heard;
};

}  // namespace

TEST_F(SdkAccountRoutesTest, SignInBalanceAndPasswordFlows) {
    EXPECT_THAT(outcomeOf([&] { VxComPlatform::noInterfaceLogin(demo.account, "wrong"); }),
                ::testing::StartsWith(R"(VxcLoginFailNotification {"msgcode":0,"message":"通行证或密码错误"})"));
    EXPECT_THAT(outcomeOf([&] { VxComPlatform::noInterfaceLogin(demo.account, demo.password); }),
                ::testing::StartsWith("VxcLoginSucceedNotification"));
    EXPECT_TRUE(VxComPlatform::isLogin());
    // Once signed in, the session id is 32 characters long, and the balance inquiry answers 1280
    // for the demo account.
    EXPECT_EQ(VxComPlatform::getSessionId()->size(), 32u);
    EXPECT_EQ(outcomeOf([] { VxComPlatform::inquireBalance(); }),
              R"(VxcInquireBalanceSucceedNotification {"code":0,"val":1280})");

    // Finding the password: the bound mobile, the code on the log line, the new password.
    EXPECT_THAT(outcomeOf([&] { VxComPlatform::noInterfaceFPSendVerification(demo.account); }),
                ::testing::StartsWith("VxcFindPasswordSendAuthSucceedNotification"));
    const std::string code = lastSmsCode(demo.account);
    // A logged code is six characters long. A shorter one would mean the prefix matched a
    // different line shape.
    ASSERT_EQ(code.size(), 6u);
    // The find-password call takes the new password, the code and the account, in that order.
    EXPECT_THAT(outcomeOf([&] { VxComPlatform::noInterfaceFindPassword("新密码9", code, demo.account); }),
                ::testing::StartsWith("VxcFindPasswordSucceedNotification"));
    EXPECT_THAT(outcomeOf([&] { VxComPlatform::noInterfaceLogin(demo.account, "新密码9"); }),
                ::testing::StartsWith("VxcLoginSucceedNotification"));

    // Changing it over the passport session of that sign-in.
    EXPECT_THAT(outcomeOf([] { VxComPlatform::noInterfaceResetPassword("n2", "not it"); }),
                ::testing::StartsWith(R"(VxcFindPasswordFailNotification {"msgcode":13107,"message":"原密码错误")"));
    // Reset takes the new password first and the old one second. Both its failure and its success
    // arrive as find-password notifications.
    EXPECT_THAT(outcomeOf([] { VxComPlatform::noInterfaceResetPassword("n2", "新密码9"); }),
                ::testing::StartsWith("VxcFindPasswordSucceedNotification"));
    EXPECT_THAT(outcomeOf([&] { VxComPlatform::noInterfaceLogin(demo.account, "n2"); }),
                ::testing::StartsWith("VxcLoginSucceedNotification"));
}

TEST_F(SdkAccountRoutesTest, SmsSignInAndRegistrationTakeTheLoggedCode) {
    EXPECT_THAT(outcomeOf([&] { VxComPlatform::noInterfaceFastLgoinSendVerification(demo.phone); }),
                ::testing::StartsWith("VxcFastLoginSendAuthSucceedNotification"));
    // A guessed code fails even right after a code was sent. A fresh code is then requested, and
    // the sign-in reads the newest log line.
    EXPECT_THAT(outcomeOf([&] { VxComPlatform::noInterfaceFastLgoin(demo.phone, "000000"); }),
                ::testing::StartsWith("VxcLoginFailNotification"));
    EXPECT_THAT(outcomeOf([&] { VxComPlatform::noInterfaceFastLgoinSendVerification(demo.phone); }),
                ::testing::StartsWith("VxcFastLoginSendAuthSucceedNotification"));
    EXPECT_THAT(outcomeOf([&] { VxComPlatform::noInterfaceFastLgoin(demo.phone, lastSmsCode(demo.phone)); }),
                ::testing::StartsWith("VxcLoginSucceedNotification"));
    // After an SMS sign-in, the passport is the phone number itself.
    EXPECT_EQ(VxComPlatform::getPassport(), demo.phone);

    // Registration succeeds for this number with the code logged for it.
    const std::string mobile = "13900001111";
    EXPECT_THAT(outcomeOf([&] { VxComPlatform::noInterfaceRegisterSendVerification(mobile); }),
                ::testing::StartsWith("VxcRegisterSendAuthSucceedNotification"));
    EXPECT_THAT(outcomeOf([&] { VxComPlatform::noInterfaceRegister(mobile, lastSmsCode(mobile), "pw1234"); }),
                ::testing::StartsWith("VxcRegisterSucceedNotification"));
}

TEST_F(SdkAccountRoutesTest, AWrongSignatureIsRefusedAndTheOperatorSignInStillAnswersOnTheSamePath) {
    httplib::Client http(server->origin());
    // Posts straight to the login route with the configured access password but a made-up
    // sVerifyStr, so that the signature check does the refusing.
    const auto sdk = http.Post("/passport/generalLogin.do",
                               "accessId=116&accessPasswd=" + standinstest::appSettings()["sdk"]["accessPassword"].get<std::string>() +
                                   "&accessType=6&returnType=json&extendValue=AP&account=31&pwd=AB&uuid=1&gameId=36"
                                   "&sVerifyStr=00000000000000000000000000000000",
                               "application/x-www-form-urlencoded");
    ASSERT_TRUE(sdk);
    EXPECT_EQ(core::parseJson(sdk->body), (core::Value{{"msgcode", 0}, {"message", "签名校验失败"}}));
    // The security API also refuses a wrong sign, but it answers with code 1002 rather than
    // msgcode 0.
    const auto security = http.Post("/api/116/6/querypassportmobile", "accessId=116&accessType=6&account=x&sign=00",
                                    "application/x-www-form-urlencoded");
    ASSERT_TRUE(security);
    EXPECT_EQ(core::parseJson(security->body), (core::Value{{"code", 1002}, {"message", "签名校验失败"}}));
    // The operator passport's access id still reaches its own check.
    const auto operatorPassport = http.Post("/passport/generalLogin.do", "accessId=302&accessPasswd=wrong",
                                            "application/x-www-form-urlencoded");
    ASSERT_TRUE(operatorPassport);
    // Access id 302 reaches a different check, which refuses the wrong access password with its
    // own message, not the signature one.
    EXPECT_EQ(core::parseJson(operatorPassport->body), (core::Value{{"msgcode", 0}, {"message", "接入信息有误"}}));
}
