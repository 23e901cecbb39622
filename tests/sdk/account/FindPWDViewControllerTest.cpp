// The find-password screen against a loopback account-security service: the bound-mobile query
// chained into the code, the countdown on the manual clock, the reset rules and requests, where back
// and a reset lead, and the entry class's way of opening it.
#include "sdk/account/FindPWDViewController.h"

#include <gtest/gtest.h>

#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/VxComPlatform.h"
#include "tests/sdk/account/AccountScreenFixture.h"

using testsupport::ScriptedReply;

namespace {

constexpr const char* kBoundPath = "/sec/api/116/6/querypassportmobile";
constexpr const char* kCodePath = "/sec/api/116/6/sendsmscode";
constexpr const char* kResetPath = "/sec/api/116/6/resetpassword";

class FindPasswordScreenTest : public sdktest::AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        screen = FindPWDViewController::showInWindow();
    }

    bool shown() const { return screen->view()->superview() != nullptr; }
    std::string codeButtonTitle() const { return screen->authButton->titleForState(ui::ControlStateNormal).value_or(""); }

    // Asks for a code for `passport`; the service says the passport is bound and sends the code.
    void askForCode(const std::string& passport = "quoll01") {
        server.route("POST", kBoundPath, ScriptedReply{}.withBody(R"({"bindState":1,"mobile":"13800138000"})"));
        server.route("POST", kCodePath, ScriptedReply{}.withBody(R"({"code":1})"));
        screen->passportTF->setText(passport);
        screen->authButtonAction();
        waitFor([&] { return screen->authtimes() == 120; });
    }

    void resetWith(const std::string& body, const std::string& password = "secret7") {
        server.route("POST", kResetPath, ScriptedReply{}.withBody(body));
        screen->authTF->setText("4321");
        screen->passwordTF->setText(password);
        screen->finishButtonAction();
        waitFor([&] { return !loading(screen->view()); });
    }

    std::shared_ptr<FindPWDViewController> screen;
};

// The back button of a screen opened by showInWindow shows only the bundle's arrow, with no title
// laid over it.
TEST_F(FindPasswordScreenTest, TheBackButtonShowsTheBundleArrowWithNoTitleAcrossIt) {
    expectBackArrowAlone(*screen->gobackButton);
}

// Traces a successful code request: the bound-mobile query, the code request it chains into, the
// toast with the returned mobile, and the 120-second countdown.
TEST_F(FindPasswordScreenTest, TheBoundMobileQueryChainsIntoTheCodeAndItsCountdown) {
    EXPECT_EQ(screen->authtimes(), 0);
    // held() keeps the bound-mobile reply back until release(), so the in-flight state can be
    // checked: httpFlag is 1001 and the loading view is up.
    server.route("POST", kBoundPath, ScriptedReply{}.withBody(R"({"bindState":1,"mobile":"13800138000"})").held());
    server.route("POST", kCodePath, ScriptedReply{}.withBody(R"({"code":1,"message":"ok"})"));
    screen->passportTF->setText("quoll01");
    screen->authButtonAction();
    EXPECT_EQ(screen->httpFlag(), 1001);
    EXPECT_TRUE(loading(screen->view()));
    server.release();
    waitFor([&] { return screen->authtimes() == 120; });

    ASSERT_EQ(sent(kBoundPath).size(), 1u);
    // sign = upper-case md5 of "accountquoll01" and the tests' signing key.
    EXPECT_EQ(sent(kBoundPath)[0].body, "accessId=116&accessType=6&account=quoll01&sign=141221FE0964DD2304A9D001C5642910");
    ASSERT_EQ(sent(kCodePath).size(), 1u);
    // The code request carries the same body as the bound-mobile query, signature included.
    EXPECT_EQ(sent(kCodePath)[0].body, sent(kBoundPath)[0].body);
    EXPECT_FALSE(loading(screen->view()));
    EXPECT_EQ(screen->phoneNumber(), "13800138000");
    EXPECT_EQ(toasts(), std::vector<std::string>{"已发送验证码至13800138000"});
    EXPECT_FALSE(screen->authButton->userInteractionEnabled);

    // One second on the manual clock shows 119 in the title; after 119 more seconds the count has
    // run out, the idle title is back and the button takes taps again.
    testsupport::manualClock().advance(1.0);
    EXPECT_EQ(codeButtonTitle(), "(119)秒后可重发");
    testsupport::manualClock().advance(119.0);
    EXPECT_EQ(codeButtonTitle(), "获取验证码");
    EXPECT_TRUE(screen->authButton->userInteractionEnabled);
}

// Each case lets the chain run one step further: an empty passport sends nothing, a refused
// binding sends one request, and a refused code sends two.
TEST_F(FindPasswordScreenTest, AskingForTheCodeEndsWhereTheServiceSaysNo) {
    struct Case {
        const char* passport;
        const char* boundReply;
        const char* codeReply;
        const char* toast;
    };
    const Case cases[] = {
        {"", nullptr, nullptr, "请输入袋鼬通行证"},
        {"quoll01", R"({"bindState":0})", nullptr, "此账号未绑定手机"},
        {"quoll01", R"({"bindState":"-1","message":"通行证不存在"})", nullptr, "通行证不存在"},
        // A reply that is no JSON says nothing about the binding.
        {"quoll01", "<html>busy</html>", nullptr, ""},
        {"quoll01", R"({"bindState":1,"mobile":"13800138000"})", R"({"code":0,"message":"发送太频繁"})", "发送太频繁"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        // settle() advances the clock past the toast's lifetime first, so the previous case's
        // toast is gone and toasts() holds only this case's.
        settle();
        const std::size_t before = server.requestCount();
        if (c.boundReply) server.route("POST", kBoundPath, ScriptedReply{}.withBody(c.boundReply));
        if (c.codeReply) server.route("POST", kCodePath, ScriptedReply{}.withBody(c.codeReply));
        screen->passportTF->setText(c.passport);
        screen->authButtonAction();
        // The non-JSON case still shows a toast, with empty text, so waiting for any toast works
        // for every case.
        waitFor([&] { return !toasts().empty(); });
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        // The request count shows where the chain stopped. For example, bindState 0 gives before +
        // 1, and a refused code gives before + 2.
        EXPECT_EQ(server.requestCount(), before + (c.boundReply ? 1 : 0) + (c.codeReply ? 1 : 0));
        EXPECT_FALSE(loading(screen->view()));
        EXPECT_TRUE(screen->authButton->userInteractionEnabled);
    }
}

// Each row breaks only the first rule not yet met, so the rows follow the order in which the
// screen checks them. The first failing rule's toast appears and no reset goes out.
TEST_F(FindPasswordScreenTest, TheResetRulesGoInOrder) {
    struct Case {
        const char* passport;
        const char* code;
        const char* password;
        const char* toast;  // nothing: the reset is sent
    };
    const Case cases[] = {
        {"", "1", "secret7", "未获取到袋鼬通行证"},
        {"quoll01", "", "secret7", "验证码不能为空"},
        {"quoll01", "1", "", "新密码不能为空"},
        {"quoll01", "1", "12345", "密码不能少于6位数"},
        {"quoll01", "1", "密码四个字", "密码不能少于6位数"},
        {"quoll01", "1", " 12345", "不能使用空格作为密码"},
        {"quoll01", "1", "12345 ", "不能使用空格作为密码"},
        {"quoll01", "1", "123 456", "不能使用空格作为密码"},
        {"quoll01", "1", "123456", nullptr},
    };
    // Only the last row passes every rule. Its reset is answered with a refusal, whose message
    // becomes the toast expected for that row.
    server.route("POST", kResetPath, ScriptedReply{}.withBody(R"({"code":0,"message":"验证码错误"})"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        settle();
        const std::size_t before = sent(kResetPath).size();
        screen->passportTF->setText(c.passport);
        screen->authTF->setText(c.code);
        screen->passwordTF->setText(c.password);
        screen->finishButtonAction();
        waitFor([&] { return !loading(screen->view()); });
        // A row that ends in a toast adds no reset request; the row that passes adds exactly one.
        EXPECT_EQ(sent(kResetPath).size(), before + (c.toast ? 0 : 1));
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast ? c.toast : "验证码错误"});
    }
}

TEST_F(FindPasswordScreenTest, ARefusedResetFreesTheCodeButtonAtOnce) {
    askForCode();
    // Ten seconds into the countdown, so the title would still be counting if the refusal had left
    // the timer running.
    testsupport::manualClock().advance(10.0);
    settle();
    resetWith(R"({"code":0,"message":"验证码错误"})");
    EXPECT_EQ(toasts(), std::vector<std::string>{"验证码错误"});
    EXPECT_EQ(codeButtonTitle(), "获取验证码");
    EXPECT_TRUE(screen->authButton->userInteractionEnabled);
    EXPECT_EQ(screen->authtimes(), 120);
    EXPECT_TRUE(shown());
    // Another clock second leaves the idle title in place, which shows the timer was stopped
    // rather than only redrawn.
    testsupport::manualClock().advance(1.0);
    EXPECT_EQ(codeButtonTitle(), "获取验证码");
}

TEST_F(FindPasswordScreenTest, AFailedTransferSaysSoAndResetsTheCountdown) {
    askForCode();
    settle();
    // With droppingAfter(2) the transfer fails, so the success body never reaches the screen; the
    // screen shows the network-error toast and frees the code button.
    server.route("POST", kResetPath, ScriptedReply{}.withBody(R"({"code":1})").droppingAfter(2));
    screen->authTF->setText("4321");
    screen->passwordTF->setText("secret7");
    screen->finishButtonAction();
    waitFor([&] { return !loading(screen->view()); });
    EXPECT_EQ(toasts(), std::vector<std::string>{"网络连接错误"});
    EXPECT_EQ(codeButtonTitle(), "获取验证码");
    EXPECT_TRUE(screen->authButton->userInteractionEnabled);
}

// A screen from showInWindow opens sign-in on back. One opened through VxComPlatform::findPasswrod
// takes the stored passport and a different title, and its back opens no sign-in screen.
TEST_F(FindPasswordScreenTest, BackOpensTheSignInScreenUnlessOpenedByTheEntryClass) {
    screen->gobackAction();
    EXPECT_FALSE(shown());
    EXPECT_EQ(signInScreens().size(), 1u);
    // Closing this sign-in screen lets the final empty check count only what the second back
    // opens.
    signInScreens()[0]->close();

    KVRPToolConstants::getInstance().userInfo.passport = "quoll01";
    VxComPlatform::findPasswrod();
    // The newly opened screen is the last, topmost subview of the window.
    const auto opened = std::dynamic_pointer_cast<FindPWDViewController>(window->subviews().back()->viewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->passportTF->text(), "quoll01");
    EXPECT_EQ(opened->titleLable->text(), "修改密码");
    opened->gobackAction();
    EXPECT_EQ(opened->view()->superview(), nullptr);
    EXPECT_TRUE(signInScreens().empty());
}

TEST_F(FindPasswordScreenTest, AResetFromTheLauncherOpensSignInOnTheWindowOverTheLauncher) {
    screen->gobackAction();
    // Clears the fixture's screen and the sign-in screen its back opens, so only the
    // launcher-hosted screen's effects remain.
    for (const auto& login : signInScreens()) login->close();
    auto launcher = std::make_shared<ui::View>(window->bounds());
    window->addSubview(launcher);
    screen = FindPWDViewController::showOver(launcher);
    EXPECT_EQ(screen->view()->superview(), launcher);

    askForCode();
    settle();
    // The password mixes Chinese and Latin characters, so the request shows how newPassword is
    // encoded.
    resetWith(R"({"code":1,"message":"密码已重置"})", "新密码abc");
    const auto reset = sent(kResetPath);
    ASSERT_EQ(reset.size(), 1u);
    // The new password goes as the hex of its GB18030 bytes.
    EXPECT_EQ(sdktest::fieldsOf(reset[0].body),
              (sdktest::Fields{{"accessId", "116"}, {"accessType", "6"}, {"account", "quoll01"}, {"smscode", "4321"},
                               {"newPassword", "D079276B6B29DC32D7"},
                               {"sign", "8DD77CC42F1E8710B9ACAEC86D9DA9C2"}}));
    EXPECT_EQ(toasts(), std::vector<std::string>{"密码已重置"});
    // After a successful reset the screen closes, the launcher stays on the window, and one
    // sign-in screen opens with the passport and the new password filled in.
    EXPECT_FALSE(shown());
    EXPECT_EQ(launcher->superview(), window);
    const auto signIn = signInScreens();
    ASSERT_EQ(signIn.size(), 1u);
    EXPECT_EQ(signIn[0]->userNameTextf->text(), "quoll01");
    EXPECT_EQ(signIn[0]->passwordTextF->text(), "新密码abc");
}

TEST_F(FindPasswordScreenTest, AReplyAfterTheScreenClosedIsDropped) {
    server.route("POST", kBoundPath, ScriptedReply{}.withBody(R"({"bindState":1,"mobile":"13800138000"})").held());
    screen->passportTF->setText("quoll01");
    screen->authButtonAction();
    // Waits until the server holds the request, so back comes after the request has left but
    // before any reply arrives.
    waitFor([&] { return server.heldCount() == 1; });
    screen->gobackAction();
    server.release();
    // runFor gives the released reply time to arrive. No code request and an unset phoneNumber
    // show the reply was ignored.
    core::RunLoop::main().runFor(0.2);
    EXPECT_TRUE(sent(kCodePath).empty());
    EXPECT_FALSE(screen->phoneNumber());
}

}  // namespace
