/*
 * Tests the forgot-password screen, pushed onto a sign-in navigation stack, against the loopback
 * passport server. It covers sending an SMS code and the 120-second resend wait that follows,
 * which a manual clock steps through. It also covers the order of the input checks, the reset
 * request with its hex password and MD5 sign, the bound-mobile query, the busy indicator when
 * requests fail or the screen leaves, and the layout while a field is edited. SetUp builds the
 * stack, and sendCode waits for the toast that ends each send. Expected bodies are rebuilt with
 * the fixture's formFields, upperMd5 and seed helpers.
 */
#include "account/passport/XSForgetPasswordViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/passport/AccountSecurityApi.h"
#include "common/session/XSDataCenter.h"
#include "common/session/XSUserInfo.h"
#include "common/ui/HUD.h"
#include "common/util/XSUtility.h"
#include "platform/net/FormRequest.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Touches.h"
#include "tests/account/passport/PasswordScreenFixture.h"
#include "tests/support/TestEnvironment.h"

using testsupport::ScriptedReply;
using ui::Touches;

namespace {

// Every path carries the fixture's access id 302 and access type 6.
constexpr const char* kSendPath = "/api/302/6/sendsmscode";
constexpr const char* kResetPath = "/api/302/6/resetpassword";
constexpr const char* kQueryPath = "/api/302/6/querypassportmobile";
constexpr const char* kPassport = "17088886666";
// The toast for a failed transfer, an unknown code without a message, or a reply that is not JSON.
constexpr const char* kNetworkFailure = "网络异常，请稍后再试";
// Image names of the divider under a field, one while it is edited and one while it is idle.
constexpr const char* kMarkerEditing = "QZUserSDKBundle.bundle/Contents/Resources/分割线－输入状态";
constexpr const char* kMarkerIdle = "QZUserSDKBundle.bundle/Contents/Resources/分割线－未输入状态";

// Passports of the saved records, in the order getAllUserInfo returns them, which the reset test
// shows is newest first.
std::vector<std::string> rememberedPassports() {
    std::vector<std::string> passports;
    for (const auto& record : XSUserInfo::getAllUserInfo()) passports.push_back(record->passport);
    return passports;
}

class XSForgetPasswordViewControllerTest : public testsupport::PasswordScreenTest {
protected:
    // The sign-in screen's navigation stack with the forgot-password screen pushed onto it.
    void SetUp() override {
        // The base SetUp runs first, so the window and the server exist before the stack is built.
        PasswordScreenTest::SetUp();
        signIn = std::make_shared<ui::ViewController>();
        navigation = std::make_shared<ui::NavigationController>(signIn);
        navigation->setNavigationBarHidden(true);
        window->setRootViewController(navigation);
        screen = std::make_shared<XSForgetPasswordViewController>();
        // Pushed without animation, so the screen is on top at once and layoutIfNeeded gives it
        // real frames.
        navigation->pushViewController(screen, false);
        window->layoutIfNeeded();
    }

    // Taps the send-code button and waits for the reply's toast.
    void sendCode() {
        // Counting first means the wait sees a new toast even when earlier toasts are still
        // listed.
        const auto before = toasts().size();
        ASSERT_TRUE(Touches::tap(screen->takeVerificationCodeButton()));
        ASSERT_TRUE(waitFor([&] { return toasts().size() > before; }));
    }

    std::string sendButtonTitle(unsigned state) const {
        return screen->takeVerificationCodeButton()->titleForState(state).value_or("<none>");
    }

    std::shared_ptr<ui::ViewController> signIn;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<XSForgetPasswordViewController> screen;
};

TEST_F(XSForgetPasswordViewControllerTest, ASentCodeDisablesTheButtonForTheResendWait) {
    server.route("POST", kSendPath, json(R"({"code":1})"));
    ASSERT_TRUE(Touches::typeText(screen->passportTextField(), kPassport));
    ASSERT_TRUE(Touches::tap(screen->takeVerificationCodeButton()));
    // The indicator shows while the send request is in flight and is gone once its toast appears.
    EXPECT_TRUE(indicatorShown());
    ASSERT_TRUE(waitFor([&] { return !toasts().empty(); }));

    EXPECT_EQ(toasts(), std::vector<std::string>{"验证码已发送成功"});
    EXPECT_FALSE(indicatorShown());
    const auto sent = server.requestsFor(kSendPath);
    ASSERT_EQ(sent.size(), 1u);
    // The SMS text is not signed, and the sign is upper case.
    EXPECT_EQ(formFields(sent[0]), (Fields{{"accessId", "302"},
                                           {"accessType", "6"},
                                           {"account", kPassport},
                                           {"templet", AccountSecurityApi::kSmsTemplet},
                                           {"sign", upperMd5(std::string("account") + kPassport + seed())}}));

    const auto button = screen->takeVerificationCodeButton();
    EXPECT_FALSE(button->isEnabled());
    // Worked count: one second after a send the title reads 119, so the wait is 120 seconds,
    // ticking once a second. At 120 seconds it reads 0 and the button is still disabled; at 121 it
    // is enabled.
    auto& clock = testsupport::manualClock();
    clock.advance(1.0);
    EXPECT_EQ(sendButtonTitle(ui::ControlStateDisabled), "119秒后再发送");
    clock.advance(119.0);
    EXPECT_EQ(sendButtonTitle(ui::ControlStateDisabled), "0秒后再发送");
    EXPECT_FALSE(button->isEnabled());
    clock.advance(1.0);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(sendButtonTitle(ui::ControlStateNormal), "发送验证码");
    // The wait is over: the timer has stopped.
    clock.advance(5.0);
    EXPECT_EQ(screen->secondsLeft(), 0);
    EXPECT_TRUE(button->isEnabled());
}

// A second send at 50 seconds restarts the wait at 120. At 110 seconds the title reads 60, at 170
// the button is still disabled, and at 171 it is enabled again.
TEST_F(XSForgetPasswordViewControllerTest, ASecondSendRestartsTheWaitInsteadOfRunningTwoCountdowns) {
    server.route("POST", kSendPath, json(R"({"code":1})"));
    ASSERT_TRUE(Touches::typeText(screen->passportTextField(), kPassport));
    sendCode();
    auto& clock = testsupport::manualClock();
    clock.advance(50.0);

    const auto before = toasts().size();
    // Called directly, because the button is disabled during the wait.
    screen->takeVerificationCode();
    ASSERT_TRUE(waitFor([&] { return toasts().size() > before; }));
    clock.advance(60.0);
    EXPECT_EQ(screen->secondsLeft(), 60);
    EXPECT_EQ(sendButtonTitle(ui::ControlStateDisabled), "60秒后再发送");
    clock.advance(60.0);
    EXPECT_FALSE(screen->takeVerificationCodeButton()->isEnabled());
    clock.advance(1.0);
    EXPECT_TRUE(screen->takeVerificationCodeButton()->isEnabled());
}

// The weak pointer shows the running countdown does not keep a popped screen alive. The clock then
// runs past the whole wait with the screen gone.
TEST_F(XSForgetPasswordViewControllerTest, APoppedScreenGoesAwayWhileItsWaitRuns) {
    server.route("POST", kSendPath, json(R"({"code":1})"));
    ASSERT_TRUE(Touches::typeText(screen->passportTextField(), kPassport));
    sendCode();
    std::weak_ptr<XSForgetPasswordViewController> gone = screen;
    ASSERT_TRUE(Touches::tap(screen->backButton.lock()));
    // One second on the clock lets the pop finish before the top of the stack is checked.
    testsupport::manualClock().advance(1.0);
    EXPECT_EQ(navigation->topViewController(), signIn);
    screen.reset();
    EXPECT_TRUE(gone.expired());
    testsupport::manualClock().advance(130.0);
}

// With an empty passport the check fails before any request, so there is no indicator either.
TEST_F(XSForgetPasswordViewControllerTest, SendingWithoutAPassportSendsNothing) {
    ASSERT_TRUE(Touches::tap(screen->takeVerificationCodeButton()));
    ASSERT_TRUE(waitFor([&] { return !toasts().empty(); }));
    EXPECT_EQ(toasts(), std::vector<std::string>{"无效的账号"});
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(indicatorShown());
}

// A send fails on an HTTP error even when the body says code 1, and on a body that is not JSON.
// Codes 1005 and 1012 have fixed toasts, and 1012 is also recognised as a string. Any other code
// shows the reply's message if there is one, else the network failure. After every failure the
// button stays enabled and no wait starts.
TEST_F(XSForgetPasswordViewControllerTest, AFailedSendShowsWhyAndLeavesTheButtonEnabled) {
    struct Case {
        ScriptedReply reply;
        std::string toast;
    };
    const std::vector<Case> cases{
        {json(R"({"code":1})", 500), kNetworkFailure},
        {json(R"({"code":1005,"message":"x"})"), "未查询到手机号，请联系客服"},
        {json(R"({"code":"1012"})"), "验证码已过期或错误，请重新获取验证码"},
        {json(R"({"code":7,"message":"账号已冻结"})"), "账号已冻结"},
        {json(R"({"code":7})"), kNetworkFailure},
        {json("<html>busy</html>"), kNetworkFailure},
    };
    ASSERT_TRUE(Touches::typeText(screen->passportTextField(), kPassport));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.body);
        // Routing again replaces the reply for this case; the passport typed above stays in the
        // field.
        server.route("POST", kSendPath, c.reply);
        sendCode();
        EXPECT_EQ(toasts().back(), c.toast);
        EXPECT_FALSE(indicatorShown());
        EXPECT_TRUE(screen->takeVerificationCodeButton()->isEnabled());
        EXPECT_EQ(screen->secondsLeft(), 0);
    }
}

// Each case passes the checks before it and fails at the next one. An empty passport fails first,
// then an empty code, even though the password is bad too. "ab12" is four characters, too short
// for the 6 to 20 allowed. "ab_1234" has the right length but contains an underscore. "123456" is
// refused as too simple. A password equal to the passport is refused next, and last comes a
// mismatch with the repeated password.
TEST_F(XSForgetPasswordViewControllerTest, TheInputIsCheckedInOrderBeforeAnythingIsSent) {
    struct Case {
        std::string passport, code, password, again, toast;
    };
    const std::vector<Case> cases{
        {"", "", "", "", "无效的账号"},
        // The code is checked before the password.
        {"alice", "", "x", "", "请输入验证码"},
        {"alice", "4829", "ab12", "ab12", "密码长度必须是6-20个字符之间，请重新输入"},
        {"alice", "4829", "ab_1234", "ab_1234", "只能使用英文字母和数字作为密码，请重新输入"},
        {"alice", "4829", "123456", "123456", "您的密码设置过于简单，请重新输入"},
        {"abc135", "4829", "abc135", "abc135", "通行证与密码不能相同，请重新输入"},
        {"alice", "4829", "abc135", "abc136", "新密码输入不一致，请重新输入"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        // setText overwrites every field in each case without going through typing or editing.
        screen->passportTextField()->setText(c.passport);
        screen->verificationCodeTextField()->setText(c.code);
        screen->passwordTextField()->setText(c.password);
        screen->passwordAgainTextField()->setText(c.again);
        const auto before = toasts().size();
        ASSERT_TRUE(Touches::tap(screen->submitButton()));
        ASSERT_TRUE(waitFor([&] { return toasts().size() > before; }));
        EXPECT_EQ(toasts().back(), c.toast);
    }
    // No case gets past the checks, so the server sees nothing.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(XSForgetPasswordViewControllerTest, AResetReplacesTheRememberedAccountInPlaceAndReturnsToSignIn) {
    // Three saved records; the account being reset is the middle one.
    for (const char* passport : {"carol", kPassport, "bob"}) {
        auto record = std::make_shared<XSUserInfo>();
        record->passport = passport;
        record->saveUserInfo();
    }
    server.route("POST", kResetPath, json(R"({"code":1})"));
    ASSERT_TRUE(Touches::typeText(screen->passportTextField(), kPassport));
    ASSERT_TRUE(Touches::typeText(screen->verificationCodeTextField(), "482913"));
    ASSERT_TRUE(Touches::typeText(screen->passwordTextField(), "abc135"));
    ASSERT_TRUE(Touches::typeText(screen->passwordAgainTextField(), "abc135"));
    ASSERT_TRUE(Touches::tap(screen->submitButton()));
    // The reset runs without the blocking indicator.
    EXPECT_FALSE(indicatorShown());
    ASSERT_TRUE(waitFor([&] { return !toasts().empty(); }));

    EXPECT_EQ(toasts(), std::vector<std::string>{"密码找回成功"});
    const auto sent = server.requestsFor(kResetPath);
    ASSERT_EQ(sent.size(), 1u);
    // The new password travels as the hex of its bytes, and the sign covers that hex.
    EXPECT_EQ(formFields(sent[0]),
              (Fields{{"accessId", "302"},
                      {"accessType", "6"},
                      {"account", kPassport},
                      {"smscode", "482913"},
                      {"newPassword", "616263313335"},
                      {"sign", upperMd5(std::string("account") + kPassport + "newPassword616263313335smscode482913" + seed())}}));
    // Saved newest first as bob, the reset account, carol: the reset account keeps its middle
    // place instead of moving to the front.
    EXPECT_EQ(rememberedPassports(), (std::vector<std::string>{"bob", kPassport, "carol"}));
    // One second lets the screen pop back to sign-in after the success toast.
    testsupport::manualClock().advance(1.0);
    EXPECT_EQ(navigation->topViewController(), signIn);
}

// In GB18030 the character 中 takes the two bytes D6 D0 and the letter 'a' takes one byte, 61. That
// gives D6D061 in upper case.
TEST_F(XSForgetPasswordViewControllerTest, TheNewPasswordTravelsAsUpperCaseGb18030Hex) {
    const auto request = AccountSecurityApi::resetPassword("p", "1", "中a");
    // Index 4 is the fifth field, after accessId, accessType, account and smscode.
    EXPECT_EQ(request->postFields()[4], (std::pair<std::string, std::string>{"newPassword", "D6D061"}));
    EXPECT_EQ(request->tag(), AccountSecurityApi::kResetPasswordTag);
}

TEST_F(XSForgetPasswordViewControllerTest, AResetThatFailsInTransferShowsNothingAndKeepsTheInput) {
    // The send's reply is held, so its indicator stays up while the reset runs.
    server.route("POST", kSendPath, json(R"({"code":1})").held());
    server.route("POST", kResetPath, json(R"({"code":1})").droppingAfter(1));
    screen->passportTextField()->setText("alice");
    screen->verificationCodeTextField()->setText("4829");
    screen->passwordTextField()->setText("abc135");
    screen->passwordAgainTextField()->setText("abc135");
    // The screen's indicator of a code still on its way: the reset's failure hides it all the same.
    screen->takeVerificationCode();
    // Waits until the server is holding the send, so the indicator is already showing when the
    // reset starts.
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    ASSERT_TRUE(indicatorShown());
    // doModify is the submit action, called here without the input checks' toasts getting in the
    // way.
    screen->doModify();
    ASSERT_TRUE(waitFor([&] { return !indicatorShown(); }));
    // Drains the loop so any toast the failure might queue would be visible to the check below.
    core::RunLoop::main().runUntilIdle();

    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(screen->passportTextField()->text(), "alice");
    EXPECT_EQ(screen->passwordTextField()->text(), "abc135");
    EXPECT_EQ(navigation->topViewController(), screen);
    // The code's reply still reaches the screen.
    server.release();
    EXPECT_TRUE(waitFor([&] { return toasts() == std::vector<std::string>{"验证码已发送成功"}; }));
}

// The fixture helper checks that the indicator leaves with the screen when it is popped. The late
// reply then still shows its toast, and no indicator comes back.
TEST_F(XSForgetPasswordViewControllerTest, LeftBeforeTheCodesReplyTheScreenTakesItsIndicatorAlong) {
    server.route("POST", kSendPath, json(R"({"code":1})").held());
    ASSERT_TRUE(Touches::typeText(screen->passportTextField(), kPassport));
    ASSERT_TRUE(Touches::tap(screen->takeVerificationCodeButton()));
    EXPECT_TRUE(leavingTakesTheIndicatorAlong([&] { navigation->popViewControllerAnimated(true); }));

    server.release();
    ASSERT_TRUE(waitFor([&] { return toasts() == std::vector<std::string>{"验证码已发送成功"}; }));
    EXPECT_FALSE(indicatorShown());
}

// checkAccount posts the bound-mobile query. A reply with bindState 1 writes the mobile into the
// centre's current record. bindState 0 shows a toast and leaves the stored mobile as it was.
TEST_F(XSForgetPasswordViewControllerTest, TheBoundMobileQueryFillsTheCurrentRecord) {
    auto& center = XSDataCenter::getInstance();
    // A current record must exist for the mobile to be written into it.
    center.userInfo = std::make_shared<XSUserInfo>();
    center.userInfo->passport = kPassport;
    screen->passportTextField()->setText(kPassport);

    server.route("POST", kQueryPath, json(R"({"code":1,"bindState":1,"mobile":"17088886666"})"));
    screen->checkAccount();
    EXPECT_TRUE(indicatorShown());
    ASSERT_TRUE(waitFor([&] { return center.userInfo->mobile == "17088886666"; }));
    EXPECT_FALSE(indicatorShown());
    const auto sent = server.requestsFor(kQueryPath);
    ASSERT_EQ(sent.size(), 1u);
    // This operation alone is signed in lower case.
    EXPECT_EQ(formFields(sent[0]), (Fields{{"accessId", "302"},
                                           {"accessType", "6"},
                                           {"account", kPassport},
                                           {"sign", crypto::Md5::hex(std::string("account") + kPassport + seed())}}));

    server.route("POST", kQueryPath, json(R"({"code":1,"bindState":0})"));
    screen->checkAccount();
    ASSERT_TRUE(waitFor([&] { return !toasts().empty(); }));
    EXPECT_EQ(toasts(), std::vector<std::string>{"尚未绑定"});
    EXPECT_EQ(center.userInfo->mobile, "17088886666");
}

// While a field is edited, its text turns black, its divider shows the editing image, and the
// shade appears. The scroll content also grows by the keyboard's height so the form can scroll
// clear of it. Ending the edit undoes all of this.
TEST_F(XSForgetPasswordViewControllerTest, AFieldShowsWhenItIsEditedAndTheFormMakesRoomForTheKeyboard) {
    const auto field = screen->passportTextField();
    const auto marker = screen->promptLine(0);
    const auto idle = XSUtility::colorWith("#c0c0c0");
    EXPECT_EQ(field->textColor, idle);
    EXPECT_EQ(marker->image()->name(), kMarkerIdle);

    ASSERT_TRUE(Touches::tap(field));
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(field->textColor, ui::Color::blackColor());
    EXPECT_EQ(marker->image()->name(), kMarkerEditing);
    const double viewHeight = screen->view()->frame().height();
    EXPECT_FALSE(screen->shadeButton()->isHidden());
    EXPECT_EQ(screen->scrollView()->contentSize().height, ui::Keyboard::height + viewHeight);
    EXPECT_TRUE(screen->scrollView()->scrollEnabled);

    // A tap beside the rows ends editing; an empty field goes back to the idle colour.
    ASSERT_TRUE(Touches::tapAt(screen->shadeButton(), {20, 600}));
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(field->textColor, idle);
    EXPECT_EQ(marker->image()->name(), kMarkerIdle);
    EXPECT_TRUE(screen->shadeButton()->isHidden());
    // Once editing ends the content is 20 shorter than the view, so a view 600 tall gives 580 and
    // scrolling is off.
    EXPECT_EQ(screen->scrollView()->contentSize().height, viewHeight - 20);
    EXPECT_FALSE(screen->scrollView()->scrollEnabled);

    ASSERT_TRUE(Touches::typeText(screen->verificationCodeTextField(), "4829"));
    // Return ends editing too, and a field with text in it stays black.
    ASSERT_TRUE(Touches::pressReturn(screen->verificationCodeTextField()));
    EXPECT_FALSE(screen->verificationCodeTextField()->isEditing());
    EXPECT_EQ(screen->verificationCodeTextField()->textColor, ui::Color::blackColor());
}

}  // namespace
