// The registration screen against a loopback registration service: the input checks, the code
// request and its countdown on the manual clock, the registration and what it opens, and what a
// refusal, a failed transfer or a late reply leave behind.
#include "sdk/account/KVRPGRegisterViewController.h"

#include <gtest/gtest.h>

#include "platform/web/WebView.h"
#include "sdk/account/LockBtn.h"
#include "sdk/core/KVRPToolConstants.h"
#include "tests/sdk/account/AccountScreenFixture.h"

using testsupport::ScriptedReply;

namespace {

// The code request and the registration both post to this path and differ in their cmd field, so
// sent(kCodePath).back() is the latest of either.
constexpr const char* kCodePath = "/reg/QuollStatisticTool/user/RegisterServlet";

class RegisterScreenTest : public sdktest::AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        // A stored phone number is set before the screen is shown, so the first page can display
        // it.
        KVRPToolConstants::getInstance().userInfo.phoneNo = "13912345678";
        screen = KVRPGRegisterViewController::showInWindow();
    }

    // Shown means directly on the window, where showInWindow places the screen.
    bool shown() const { return screen->view()->superview() == window; }

    // Asks for a code for the mobile and waits for the answer `body`.
    void askForCode(const std::string& mobile, const std::string& body = R"({"msgcode":1,"message":"ok"})") {
        // The reply is routed before the tap. A msgcode of 1 turns to the second page, while a
        // refusal leaves the first page up.
        server.route("POST", kCodePath, ScriptedReply{}.withBody(body));
        screen->passportTxt->setText(mobile);
        screen->nextViewButtonAction();
        waitFor([&] { return !loading(screen->view()); });
    }

    // Registers with the code and password on the second page and waits for the answer `body`.
    void registerWith(const std::string& body, const std::string& code = "4321", const std::string& password = "pw 1") {
        server.route("POST", kCodePath, ScriptedReply{}.withBody(body));
        screen->pwdTxt->setText(code);
        screen->rePwdTxt->setText(password);
        // The mobile comes from the first page's field, so askForCode or the test must have filled
        // it before this call.
        screen->clickCommonRegister();
        waitFor([&] { return !loading(screen->view()); });
    }

    std::string codeButtonTitle() const { return screen->authButton->titleForState(ui::ControlStateNormal).value_or(""); }
    std::string pageTitle() const { return screen->titleButton->titleForState(ui::ControlStateNormal).value_or(""); }

    std::shared_ptr<KVRPGRegisterViewController> screen;
};

// A fresh screen is on its first page with the counter at 120 and the terms closed. Tags 100, 200
// and 300 set the three text fields apart.
TEST_F(RegisterScreenTest, OpensOnTheFirstPageWithTheFoundNumber) {
    EXPECT_TRUE(shown());
    EXPECT_EQ(screen->phoneNoLab->text(), "13912345678");
    EXPECT_FALSE(screen->firstView->isHidden());
    EXPECT_EQ(pageTitle(), "验证手机号码");
    EXPECT_EQ(screen->authtimes(), 120);
    EXPECT_TRUE(screen->checkBox->isLock());
    EXPECT_EQ(screen->checkBox->checkImage(), "bg_check");
    EXPECT_TRUE(screen->closeTermButt->isHidden());
    // The close-terms button sits on the screen's bottom edge: 538 + 30 = 568.
    EXPECT_EQ(screen->closeTermButt->frame(), (ui::Rect{145, 538, 34, 30}));
    EXPECT_EQ(screen->passportTxt->tag, 100);
    EXPECT_EQ(screen->pwdTxt->tag, 200);
    EXPECT_EQ(screen->rePwdTxt->tag, 300);
}

TEST_F(RegisterScreenTest, TheBackButtonShowsTheBundleArrowWithNoTitleAcrossIt) {
    expectBackArrowAlone(*screen->gobackButton);
}

// Only the length is checked: 10 and 12 characters are refused, while 11 letters pass and are sent
// unchanged as the mobile field.
TEST_F(RegisterScreenTest, TheMobileCheckTestsOnlyTheLength) {
    struct Case {
        const char* mobile;
        const char* toast;  // nothing: the request is sent
    };
    const Case cases[] = {
        {"", "请输入手机号"},
        {"1380013800", "号码位数不正确"},
        {"138001380001", "号码位数不正确"},
        {"abcdefghijk", nullptr},
    };
    // A refusing reply keeps the screen on the first page, so every case starts from there.
    server.route("POST", kCodePath, ScriptedReply{}.withBody(R"({"msgcode":0,"message":"no"})"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mobile);
        settle();
        const std::size_t before = sent(kCodePath).size();
        screen->passportTxt->setText(c.mobile);
        screen->nextViewButtonAction();
        waitFor([&] { return !loading(screen->view()); });
        if (c.toast) {
            EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
            EXPECT_EQ(sent(kCodePath).size(), before);
        } else {
            ASSERT_EQ(sent(kCodePath).size(), before + 1);
            EXPECT_EQ(sdktest::fieldIn(sent(kCodePath).back().body, "mobile"), c.mobile);
        }
    }
}

TEST_F(RegisterScreenTest, ACodeTurnsThePageAndCountsDownFrom120) {
    // Without a registration address the default one is taken, and kept.
    KVRPToolConstants::getInstance().HTTP_ADDRESS.reset();
    server.route("POST", kCodePath, ScriptedReply{}.withBody(R"({"msgcode":1})").held());
    screen->passportTxt->setText("13800138000");
    screen->nextViewButtonAction();
    // httpFlag 26 marks a code request in flight, while the loading view is up.
    EXPECT_EQ(screen->httpFlag(), 26);
    EXPECT_TRUE(loading(screen->view()));
    server.release();
    waitFor([&] { return !loading(screen->view()); });

    ASSERT_EQ(sent(kCodePath).size(), 1u);
    // The form fields in order; the access password and signing key come from the test settings.
    EXPECT_EQ(sdktest::fieldsOf(sent(kCodePath)[0].body),
              (sdktest::Fields{{"cmd", "sendsms"}, {"mobile", "13800138000"}, {"accessId", "116"},
                               {"accessPwd", sdktest::kAccessPassword}, {"accessType", "6"},
                               {"seed", sdktest::kSigningKey}, {"gameId", "36"}, {"isDebug", "0"}}));
    // With no address set, the request used the default registration base on the loopback server
    // and stored it. TearDown puts the address back.
    EXPECT_EQ(KVRPToolConstants::getInstance().HTTP_ADDRESS, server.url("/reg/QuollStatisticTool/"));
    EXPECT_EQ(toasts(), std::vector<std::string>{"已发送验证码至您的手机"});
    EXPECT_TRUE(screen->firstView->isHidden());
    EXPECT_EQ(pageTitle(), "袋鼬通行证注册");
    EXPECT_FALSE(screen->authButton->userInteractionEnabled);

    testsupport::manualClock().advance(1.0);
    EXPECT_EQ(codeButtonTitle(), "(119)秒后可重发");
    // At 1 second left the button is still disabled. The last second brings the idle title back,
    // enables the button and resets the counter to 120.
    testsupport::manualClock().advance(118.0);
    EXPECT_EQ(codeButtonTitle(), "(1)秒后可重发");
    EXPECT_FALSE(screen->authButton->userInteractionEnabled);
    testsupport::manualClock().advance(1.0);
    EXPECT_EQ(codeButtonTitle(), "重发验证码");
    EXPECT_TRUE(screen->authButton->userInteractionEnabled);
    EXPECT_EQ(screen->authtimes(), 120);
}

// msgcode 2 is a refusal: its message is shown and the first page stays. No countdown starts, so
// the title is unchanged a second later.
TEST_F(RegisterScreenTest, ARefusedCodeKeepsTheFirstPage) {
    askForCode("13800138000", R"({"msgcode":2,"message":"该手机号已注册"})");
    EXPECT_EQ(toasts(), std::vector<std::string>{"该手机号已注册"});
    EXPECT_FALSE(screen->firstView->isHidden());
    testsupport::manualClock().advance(1.0);
    EXPECT_EQ(codeButtonTitle(), "重发验证码");
}

TEST_F(RegisterScreenTest, BackFromTheSecondPageStopsTheCountdownAndANewCodeStartsAfresh) {
    askForCode("13800138000");
    testsupport::manualClock().advance(30.0);
    // 30 seconds into the countdown the counter reads 120 − 30 = 90.
    EXPECT_EQ(screen->authtimes(), 90);

    // Back from the second page returns to the first page rather than closing the screen, stops
    // the timer and resets the counter.
    screen->gobackAction();
    EXPECT_TRUE(shown());
    EXPECT_FALSE(screen->firstView->isHidden());
    EXPECT_EQ(pageTitle(), "验证手机号码");
    EXPECT_EQ(codeButtonTitle(), "重发验证码");
    EXPECT_TRUE(screen->authButton->userInteractionEnabled);
    EXPECT_EQ(screen->authtimes(), 120);
    // Five more seconds leave the title as it is, so the timer really stopped.
    testsupport::manualClock().advance(5.0);
    EXPECT_EQ(codeButtonTitle(), "重发验证码");

    // Asked again from the second page's own button: a fresh countdown.
    screen->authButtonAction();
    // The route set by askForCode still answers success, so this request starts a fresh countdown
    // from 120.
    waitFor([&] { return !loading(screen->view()); });
    testsupport::manualClock().advance(1.0);
    EXPECT_EQ(codeButtonTitle(), "(119)秒后可重发");
}

TEST_F(RegisterScreenTest, BackFromTheFirstPageOpensTheSignInScreen) {
    screen->gobackAction();
    EXPECT_FALSE(shown());
    EXPECT_EQ(signInScreens().size(), 1u);
}

// Each case breaks only the first unmet rule. The toast is checked right after the tap without
// running the loop, so the checks are synchronous, and no request is ever sent.
TEST_F(RegisterScreenTest, RegisteringNeedsTheMobileTheCodeAndThePassword) {
    struct Case {
        const char* mobile;
        const char* code;
        const char* password;
        const char* toast;
    };
    const Case cases[] = {
        {"", "1", "p", "请输入手机号"},
        {"1380013800", "1", "p", "号码位数不正确"},
        {"13800138000", "", "p", "验证码不能为空"},
        {"13800138000", "1", "", "密码不能为空"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        settle();
        screen->passportTxt->setText(c.mobile);
        screen->pwdTxt->setText(c.code);
        screen->rePwdTxt->setText(c.password);
        screen->clickCommonRegister();
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        EXPECT_TRUE(screen->registerBtn->isEnabled());
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(RegisterScreenTest, ARegistrationOpensTheSignInScreenWithTheNumberAndPassword) {
    askForCode("13800138000");
    // The registration goes to the default address whatever the code request used.
    KVRPToolConstants::getInstance().HTTP_ADDRESS = server.url("/elsewhere/");
    settle();
    // A successful registration closes the screen and opens one sign-in screen with the mobile and
    // password filled in.
    registerWith(R"({"msgcode":1,"message":"注册成功"})");

    const auto registration = sent(kCodePath).back();
    EXPECT_EQ(sdktest::fieldIn(registration.body, "cmd"), "mregister");
    EXPECT_EQ(sdktest::fieldIn(registration.body, "mobile"), "13800138000");
    EXPECT_EQ(sdktest::fieldIn(registration.body, "password"), "pw 1");
    EXPECT_EQ(sdktest::fieldIn(registration.body, "smsCode"), "4321");
    EXPECT_FALSE(shown());
    const auto signIn = signInScreens();
    ASSERT_EQ(signIn.size(), 1u);
    EXPECT_EQ(signIn[0]->userNameTextf->text(), "13800138000");
    EXPECT_EQ(signIn[0]->passwordTextF->text(), "pw 1");
    EXPECT_EQ(toasts(), std::vector<std::string>{"注册成功"});
    // The countdown went with the screen.
    testsupport::manualClock().advance(1.0);
    EXPECT_EQ(codeButtonTitle(), "重发验证码");
}

// msgcode 54069 gets its own toast text, a msgcode given as the string "3" still shows the reply's
// message, and a non-JSON reply shows an empty toast.
TEST_F(RegisterScreenTest, ARefusedRegistrationKeepsTheSecondPageAndMayBeSentAgain) {
    struct Case {
        const char* body;
        const char* toast;
    };
    const Case cases[] = {
        {R"({"msgcode":54069,"message":"验证码已失效"})", "验证码已失效，请从新获取"},
        {R"({"msgcode":"3","message":"密码过于简单"})", "密码过于简单"},
        {"<html>busy</html>", ""},
    };
    // One code request comes first; each case then registers again from the second page, which
    // shows a refusal leaves that page usable.
    askForCode("13800138000");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        settle();
        registerWith(c.body);
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        EXPECT_TRUE(shown());
        EXPECT_TRUE(screen->firstView->isHidden());
        EXPECT_TRUE(screen->registerBtn->isEnabled());
        EXPECT_TRUE(signInScreens().empty());
    }
}

TEST_F(RegisterScreenTest, AFailedTransferToastsAtTheBottomAndFreesTheButton) {
    askForCode("13800138000");
    settle();
    server.route("POST", kCodePath, ScriptedReply{}.withBody(R"({"msgcode":1})").droppingAfter(2));
    screen->pwdTxt->setText("4321");
    screen->rePwdTxt->setText("secret");
    screen->clickCommonRegister();
    // The register button is disabled as soon as the request goes out, before the loop has run.
    EXPECT_FALSE(screen->registerBtn->isEnabled());
    waitFor([&] { return !loading(screen->view()); });
    // A toast ending at y 548, 20 points above the bottom, carries the "@bottom" mark.
    EXPECT_EQ(toasts(), std::vector<std::string>{"网络连接超时!@bottom"});
    EXPECT_TRUE(screen->registerBtn->isEnabled());
    EXPECT_TRUE(shown());
}

TEST_F(RegisterScreenTest, AReplyAfterTheScreenClosedIsDropped) {
    server.route("POST", kCodePath, ScriptedReply{}.withBody(R"({"msgcode":1,"message":"ok"})").held());
    screen->passportTxt->setText("13800138000");
    screen->nextViewButtonAction();
    waitFor([&] { return server.heldCount() == 1; });
    // gobackLauner closes the screen while the code reply is held. After release no toast appears
    // and the page does not turn.
    screen->gobackLauner();
    EXPECT_FALSE(shown());
    server.release();
    core::RunLoop::main().runFor(0.2);
    EXPECT_TRUE(toasts().empty());
    EXPECT_FALSE(screen->firstView->isHidden());
}

TEST_F(RegisterScreenTest, TheCheckBoxAndTheShowPasswordButtonFlip) {
    // Unchecking the terms box disables the start button, and checking it again enables it.
    screen->clickCheckBox();
    EXPECT_FALSE(screen->checkBox->isLock());
    EXPECT_FALSE(screen->checkBox->isSelected());
    EXPECT_FALSE(screen->startButton->isEnabled());
    screen->clickCheckBox();
    EXPECT_TRUE(screen->startButton->isEnabled());

    const bool hidden = screen->rePwdTxt->secureTextEntry;
    // Each tap on show-password flips secure entry on the password field.
    screen->showPBAction();
    EXPECT_EQ(screen->rePwdTxt->secureTextEntry, !hidden);
    EXPECT_NE(screen->showPasswordButton->isLock(), true);
    screen->showPBAction();
    EXPECT_EQ(screen->rePwdTxt->secureTextEntry, hidden);
}

TEST_F(RegisterScreenTest, TheTermsPageOpensBelowTheStatusBarAndCloses) {
    // Skipped where WebView is unavailable.
    if (!web::WebView::isAvailable()) GTEST_SKIP() << "no display";
    screen->showTermButtAction();
    ASSERT_TRUE(screen->webView);
    EXPECT_EQ(screen->webView->superview(), screen->view());
    // The page fills the screen below a 20-point status bar, ending at 20 + 518 = 538, the top of
    // the close button, which is brought to the front.
    EXPECT_EQ(screen->webView->frame(), (ui::Rect{0, 20, 320, 518}));
    EXPECT_EQ(screen->webView->request().URL, server.url("/activity/treaty.html"));
    EXPECT_FALSE(screen->closeTermButt->isHidden());
    EXPECT_EQ(screen->view()->subviews().back(), screen->closeTermButt);

    const auto page = screen->webView;
    screen->closeTermButtAction();
    // Closing the terms removes the page from the view, clears webView and hides the close button
    // again.
    EXPECT_FALSE(screen->webView);
    EXPECT_EQ(page->superview(), nullptr);
    EXPECT_TRUE(screen->closeTermButt->isHidden());
}

}  // namespace
