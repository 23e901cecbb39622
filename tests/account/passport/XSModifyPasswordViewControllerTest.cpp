/*
 * Drives the change-password screen end to end against a scripted server. SetUp fills XSDataCenter
 * with a session, asks QZComplatform to present the screen over the window's root, and takes the
 * XSModifyPasswordViewController from the top of the presented navigation stack. Tests fill the
 * three password fields, tap submit, and then read the posted form, the toasts, the session id and
 * what was stored. The submit helper relies on the blocking indicator appearing as soon as submit
 * is tapped and going away once the reply is handled. Tests that hold or delay replies therefore
 * drive the indicator and the server by hand.
 */
#include "account/passport/XSModifyPasswordViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/passport/QZComplatform.h"
#include "common/session/StoredCredentials.h"
#include "common/session/XSDataCenter.h"
#include "common/session/XSUserInfo.h"
#include "common/util/XSUtility.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Touches.h"
#include "tests/account/passport/PasswordScreenFixture.h"
#include "tests/support/TestEnvironment.h"

using testsupport::ScriptedReply;
using ui::Touches;

namespace {

// Path the screen posts the change to; each test that expects a request routes its scripted reply
// here.
constexpr const char* kChangePath = "/passport/login/updatePwd.do";
constexpr const char* kPassport = "17088886666";
// Toast expected whenever the reply cannot be used: an HTTP error, a transfer cut short, or a body
// that is not JSON.
constexpr const char* kNetworkFailure = "网络异常，请稍后再试";

class XSModifyPasswordViewControllerTest : public testsupport::PasswordScreenTest {
protected:
    // Signed in to the passport, with the change-password screen presented by the facade.
    void SetUp() override {
        PasswordScreenTest::SetUp();
        auto& center = XSDataCenter::getInstance();
        center.sessionId = "S1";
        center.sourceUUID = "dev-1";
        center.aid = "42";
        center.gameId = "37";
        presenter = window->rootViewController();
        // The facade is asked to present over the window's root, and the clock is advanced a
        // second before the presented navigation stack is read.
        QZComplatform::PopModifyPasswordViewWithGameId("37", presenter);
        testsupport::manualClock().advance(1.0);
        const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(presenter->presentedViewController());
        ASSERT_TRUE(navigation);
        screen = std::dynamic_pointer_cast<XSModifyPasswordViewController>(navigation->topViewController());
        ASSERT_TRUE(screen);
        window->layoutIfNeeded();
    }

    // Types each field through simulated touches, in the order current, new, repeated; the
    // validation test sets the text directly instead.
    void type(const std::string& now, const std::string& fresh, const std::string& again) {
        ASSERT_TRUE(Touches::typeText(screen->nowPasswordTextField(), now));
        ASSERT_TRUE(Touches::typeText(screen->newPasswordTextField(), fresh));
        ASSERT_TRUE(Touches::typeText(screen->newPasswordAgainTextField(), again));
    }

    // Submits and waits until the reply has been handled (the blocking indicator is gone and the
    // toasts it posted are up).
    void submit() {
        ASSERT_TRUE(Touches::tap(screen->submitButton()));
        // The indicator must be up right after the tap, before any reply, or the wait below could
        // pass without a reply having been handled.
        ASSERT_TRUE(indicatorShown());
        ASSERT_TRUE(waitFor([] { return !indicatorShown(); }));
        core::RunLoop::main().runUntilIdle();
    }

    // Any controller presented over the root counts, so this stays true while the password
    // screen's stack is still presented.
    bool screenIsOpen() const { return presenter->presentedViewController() != nullptr; }

    std::shared_ptr<ui::ViewController> presenter;
    std::shared_ptr<XSModifyPasswordViewController> screen;
};

TEST_F(XSModifyPasswordViewControllerTest, TheInputIsCheckedInOrderBeforeAnythingIsSent) {
    struct Case {
        std::string now, fresh, again, toast;
    };
    // Each case fails one rule while passing the earlier ones. "ab12" has 4 characters, under the
    // length floor. "ab_1234" has a valid length but contains an underscore. The last case only
    // repeats the new password wrongly.
    const std::vector<Case> cases{
        {"old", "ab12", "ab12", "密码长度必须是6-20个字符之间，请重新输入"},
        {"old", "ab_1234", "ab_1234", "只能使用英文字母和数字作为密码，请重新输入"},
        // Equal to the current password comes before a repetition that differs.
        {"abc135", "abc135", "abc999", "新密码与当前密码不能相同，请重新输入"},
        {"old", "abc135", "abc136", "新密码输入不一致，请重新输入"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        // Text is set directly, so each case replaces the previous case's fields.
        screen->nowPasswordTextField()->setText(c.now);
        screen->newPasswordTextField()->setText(c.fresh);
        screen->newPasswordAgainTextField()->setText(c.again);
        const auto before = toasts().size();
        ASSERT_TRUE(Touches::tap(screen->submitButton()));
        // Waits for the count to grow rather than for a fixed count, since earlier cases' toasts
        // stay in the list.
        ASSERT_TRUE(waitFor([&] { return toasts().size() > before; }));
        EXPECT_EQ(toasts().back(), c.toast);
    }
    // None of the four cases may reach the server.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(XSModifyPasswordViewControllerTest, TheChangeIsSignedInLowerCaseOverTheFieldsAsSent) {
    // The reply content does not matter here; only the request it answers is inspected.
    server.route("POST", kChangePath, json(R"({"msgcode":5,"message":"x"})"));
    type("demo2026", "vorn2027", "vorn2027");
    submit();

    const auto sent = server.requestsFor(kChangePath);
    ASSERT_EQ(sent.size(), 1u);
    const auto fields = formFields(sent[0]);
    // Expected password fields are the upper-case MD5 of each password, passed through
    // XSUtility::enCode.
    const std::string oldpwd = XSUtility::enCode(upperMd5("demo2026"));
    const std::string newpwd = XSUtility::enCode(upperMd5("vorn2027"));
    // The 32-character MD5 comes back from enCode as 64 characters.
    EXPECT_EQ(oldpwd.size(), 64u);
    const auto& center = XSDataCenter::getInstance();
    // Order matters: the signature is built over the values in this order, and the whole list is
    // compared as sent. The session and device ids set in SetUp ("S1", "dev-1") are expected in
    // encoded form, not as set.
    const Fields expected{{"accessId", "302"},
                          {"accessPasswd", center.access_pwd},
                          {"accessType", "6"},
                          {"sessionId", "5331"},
                          {"uuid", "6465762D31"},
                          {"aid", "42"},
                          {"gameId", "37"},
                          {"oldpwd", oldpwd},
                          {"newpwd", newpwd},
                          {"returnType", "json"}};
    std::string joined;
    // Values only, with no names or separators: "302", then the access password, then "6", and so
    // on. The fixture's seed is appended after them.
    for (const auto& [name, value] : expected) joined += value;
    Fields withSignature = expected;
    // The signature field comes last, after every other field.
    withSignature.emplace_back("sVerifyStr", crypto::Md5::hex(joined + seed()));
    EXPECT_EQ(fields, withSignature);
}

TEST_F(XSModifyPasswordViewControllerTest, ASuccessKeepsTheNewPasswordForTheNextSignInAndCloses) {
    auto& center = XSDataCenter::getInstance();
    // Saved before the change so the stored list already has another passport; the success must
    // put the signed-in passport in front of it.
    auto other = std::make_shared<XSUserInfo>();
    other->passport = "bob";
    other->saveUserInfo();
    center.userInfo = std::make_shared<XSUserInfo>();
    center.userInfo->passport = kPassport;
    center.userInfo->password = "demo2026";
    // Counts posts of the notification the screen sends when it closes.
    testsupport::NotificationCounter closed("backButtonClicked");
    server.route("POST", kChangePath, json(R"({"msgcode":1,"sessionId":"S2"})"));

    type("demo2026", "vorn2027", "vorn2027");
    submit();

    EXPECT_EQ(toasts(), std::vector<std::string>{"密码修改成功"});
    EXPECT_EQ(center.sessionId, "S2");
    EXPECT_EQ(center.userInfo->password, "vorn2027");
    EXPECT_EQ(XSUserInfo::getAllUserInfo().front()->passport, kPassport);
    ASSERT_TRUE(XSUserInfo::getCurrentUserInfo());
    EXPECT_EQ(XSUserInfo::getCurrentUserInfo()->passport, kPassport);
    // The new password is kept through StoredCredentials.
    EXPECT_EQ(StoredCredentials::password(), "vorn2027");
    // Never in the user defaults, where it would lie in a plain file.
    EXPECT_EQ(core::UserDefaults::standard().objectForKey("PASSWORD"), std::nullopt);
    // A success closes the screen exactly once.
    EXPECT_EQ(closed.count, 1);
    EXPECT_FALSE(screenIsOpen());
}

TEST_F(XSModifyPasswordViewControllerTest, ASuccessWithoutAPassportRecordKeepsOnlyThePassword) {
    // Precondition: no user record exists, so the stored password is the only thing to update.
    ASSERT_FALSE(XSDataCenter::getInstance().userInfo);
    server.route("POST", kChangePath, json(R"({"msgcode":1,"sessionId":"S2"})"));
    type("demo2026", "vorn2027", "vorn2027");
    submit();

    EXPECT_EQ(StoredCredentials::password(), "vorn2027");
    // No record is created for the missing passport.
    EXPECT_TRUE(XSUserInfo::getAllUserInfo().empty());
    EXPECT_FALSE(screenIsOpen());
}

TEST_F(XSModifyPasswordViewControllerTest, ARefusedChangeSaysWhyAndKeepsTheScreenOpen) {
    struct Case {
        ScriptedReply reply;
        std::vector<std::string> toasts;
        std::string sessionAfter;
    };
    // The first case puts a success body behind HTTP 500, so the status alone decides. A string
    // msgcode is read the same as the number. A session id in a refused reply is still adopted, as
    // the S9 and S7 cases show.
    const std::vector<Case> cases{
        {json(R"({"msgcode":1,"sessionId":"S2"})", 500), {kNetworkFailure}, "S1"},
        // An empty session id ends the handling, even with a success code.
        {json(R"({"msgcode":1,"sessionId":""})"), {}, "S1"},
        {json(R"({"msgcode":13107,"sessionId":"S9"})"), {"密码错误"}, "S9"},
        {json(R"({"msgcode":"13107","sessionId":"S9"})"), {"密码错误"}, "S9"},
        {json(R"({"msgcode":5,"sessionId":"S7","message":"会话已失效"})"), {"会话已失效"}, "S7"},
        // A reply without a session id leaves the session as it was.
        {json(R"({"msgcode":5,"message":"系统繁忙"})"), {"系统繁忙"}, "S1"},
        {json("<html>busy</html>"), {kNetworkFailure}, "S1"},
    };
    // Typed once: each round's submit still shows the indicator, so the fields stay valid across
    // refused changes.
    type("demo2026", "vorn2027", "vorn2027");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.body);
        // Reset every round so sessionAfter reflects only this reply.
        XSDataCenter::getInstance().sessionId = "S1";
        // Clears earlier toasts so the comparison sees only this round's.
        HUD::removeToast();
        server.route("POST", kChangePath, c.reply);
        submit();
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(XSDataCenter::getInstance().sessionId, c.sessionAfter);
        EXPECT_TRUE(screenIsOpen());
    }
    // No refused case stored the new password.
    EXPECT_EQ(StoredCredentials::password(), std::nullopt);
}

TEST_F(XSModifyPasswordViewControllerTest, AFailedTransferSaysSo) {
    // A success body that breaks off in transfer must be treated like a network failure.
    server.route("POST", kChangePath, json(R"({"msgcode":1,"sessionId":"S2"})").droppingAfter(1));
    type("demo2026", "vorn2027", "vorn2027");
    submit();
    EXPECT_EQ(toasts(), std::vector<std::string>{kNetworkFailure});
    // The session stays as SetUp set it.
    EXPECT_EQ(XSDataCenter::getInstance().sessionId, "S1");
    EXPECT_TRUE(screenIsOpen());
}

TEST_F(XSModifyPasswordViewControllerTest, OneTapOnBackClosesTheScreenWhileAFieldIsEdited) {
    testsupport::NotificationCounter closed("backButtonClicked");
    // Focus goes to a field first, so the back tap has to work while a field is editing.
    ASSERT_TRUE(Touches::tap(screen->nowPasswordTextField()));
    ASSERT_TRUE(screen->nowPasswordTextField()->isEditing());

    // backButton is held weakly, so it is locked to get the button for the tap.
    EXPECT_TRUE(Touches::tap(screen->backButton.lock()));
    EXPECT_EQ(closed.count, 1);
    EXPECT_FALSE(screenIsOpen());
}

TEST_F(XSModifyPasswordViewControllerTest, ASecondSubmitCancelsTheFirstSoOnlyTheNewestReplyCounts) {
    int sent = 0;
    // Counts requests to tell the first from the second: the first is held until release(), and
    // the second is answered after 0.5 s.
    server.route("POST", kChangePath, [&sent](const testsupport::ReceivedRequest&) {
        // The first reply would come well before the second one if it were still awaited.
        return ++sent == 1 ? json(R"({"msgcode":13107,"sessionId":"S9"})").held()
                           : json(R"({"msgcode":5,"sessionId":"S3","message":"second"})").withDelay(0.5);
    });
    type("demo2026", "vorn2027", "vorn2027");
    ASSERT_TRUE(Touches::tap(screen->submitButton()));
    // The first request has reached the server and is being held.
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    // The blocking indicator is up; the second submit comes from the code.
    screen->doModify();
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 2; }));
    // Released only after the second request was sent. Its 13107 reply must post no toast and must
    // leave the session at S3, not S9.
    server.release();
    ASSERT_TRUE(waitFor([] { return !indicatorShown(); }));
    core::RunLoop::main().runUntilIdle();

    EXPECT_EQ(toasts(), std::vector<std::string>{"second"});
    EXPECT_EQ(XSDataCenter::getInstance().sessionId, "S3");
}

TEST_F(XSModifyPasswordViewControllerTest, ClosedBeforeTheAnswerTheScreenTakesItsIndicatorAlong) {
    // Held so the screen can be closed while the request is still pending.
    server.route("POST", kChangePath, json(R"({"msgcode":13107})").held());
    type("abc135", "abc246", "abc246");
    ASSERT_TRUE(Touches::tap(screen->submitButton()));
    // pop() closes the screen mid-request; the fixture checks that the indicator leaves with it.
    EXPECT_TRUE(leavingTakesTheIndicatorAlong([&] { screen->pop(); }));
    EXPECT_FALSE(screenIsOpen());

    // The late reply is still handled after the screen is gone: its toast appears and no indicator
    // comes back.
    server.release();
    ASSERT_TRUE(waitFor([&] { return toasts() == std::vector<std::string>{"密码错误"}; }));
    EXPECT_FALSE(indicatorShown());
}

}  // namespace
