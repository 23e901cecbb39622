/*
 * Tests the screen where a user proves their account password to reset a forgotten gesture. Each
 * test starts with a navigation stack rooted at the management screen, with a loopback server
 * answering the validate endpoint. `submit` types, taps and waits until a new request was recorded
 * and the indicator is gone. The tests cover: enabling the button, refusals that leave the screen
 * and the exhausted lock in place, success returning to or opening a setting screen, and leaving
 * before the answer arrives.
 */
#include "account/gesture/ForgetGestureViewController.h"

#include <gtest/gtest.h>

#include "account/gesture/GestureSettingViewController.h"
#include "account/gesture/GestureTryLimit.h"
#include "account/gesture/ManagePasswordViewController.h"
#include "account/gesture/PasswordAccount.h"
#include "common/util/GToolUtil.h"
#include "platform/ui/NavigationController.h"
#include "tests/account/gesture/GestureFixture.h"

namespace {

constexpr const char* kValidate = "/platform/base/identity/user/validate";

class ForgetGestureViewControllerTest : public gesturetest::GestureTest {
protected:
    void SetUp() override {
        GestureTest::SetUp();
        // Gesture data and tries are kept per user, so the owner is set before any screen is
        // built.
        setOwner(kUser);
        manage = std::make_shared<ManagePasswordViewController>();
        stack = std::make_shared<ui::NavigationController>(manage);
        window->setRootViewController(stack);
        // Lets the root screen finish appearing before a test pushes onto it.
        settle();
    }

    std::shared_ptr<ForgetGestureViewController> pushForget() {
        auto forget = std::make_shared<ForgetGestureViewController>();
        stack->pushViewController(forget, false);
        settle();
        return forget;
    }

    // Types the password, submits it and waits for the reply to be handled.
    void submit(const std::shared_ptr<ForgetGestureViewController>& forget, const std::string& password) {
        // Counted first, so the wait notices this submit's request even after earlier cases in the
        // same test.
        const auto before = server.requestsFor(kValidate).size();
        ASSERT_TRUE(ui::Touches::typeText(forget->passwordTextField, password));
        ASSERT_TRUE(ui::Touches::tap(forget->submitButton));
        // Both conditions are needed: a request alone does not mean its reply was handled.
        ASSERT_TRUE(waitFor([&] { return server.requestsFor(kValidate).size() > before && !indicatorShown(); }));
        settle();
    }

    std::shared_ptr<ManagePasswordViewController> manage;
    std::shared_ptr<ui::NavigationController> stack;
};

TEST_F(ForgetGestureViewControllerTest, SubmitIsPossibleOnlyWithAPasswordTyped) {
    auto forget = pushForget();
    EXPECT_EQ(forget->title(), "忘记手势密码");
    EXPECT_FALSE(forget->submitButton->isEnabled());
    ASSERT_TRUE(ui::Touches::typeText(forget->passwordTextField, "a"));
    EXPECT_TRUE(forget->submitButton->isEnabled());
    // Deleting the only character disables the button again.
    ASSERT_TRUE(ui::Touches::deleteBackward(forget->passwordTextField));
    EXPECT_FALSE(forget->submitButton->isEnabled());
    // Tapping a disabled button reports false.
    EXPECT_FALSE(ui::Touches::tap(forget->submitButton));
    // The return key answers true, yet nothing is sent.
    EXPECT_TRUE(forget->textFieldShouldReturn(*forget->passwordTextField));
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ForgetGestureViewControllerTest, ARefusedOrMissingAnswerKeepsTheScreenAndTheLock) {
    struct Case {
        const char* name;
        testsupport::ScriptedReply reply;
        std::vector<std::string> toasts;
    };
    // A 500 with an empty body shows no toast; a refusal with no message, or an empty one, falls
    // back to the generic text.
    const Case cases[] = {
        {"refused", json(R"({"code":1001,"msg":"密码错误"})"), {"密码错误"}},
        {"no reply", json("{}", 500), {}},
        {"no code", json(R"({"msg":"系统繁忙"})"), {"系统繁忙"}},
        {"refused without a reason", json(R"({"code":1001})"), {"网络异常，请稍后再试"}},
        {"refused with an empty reason", json(R"({"code":1001,"msg":""})"), {"网络异常，请稍后再试"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("POST", kValidate, c.reply);
        GestureTryLimit::restore(kUser);
        // Six spent tries exhaust the lock before the submit, so each case checks that a failure
        // keeps it exhausted.
        for (int i = 0; i < 6; ++i) GestureTryLimit::spendTry(kUser);
        auto forget = pushForget();
        submit(forget, "demo2026");
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_FALSE(indicatorShown());
        EXPECT_EQ(stack->topViewController(), forget);
        EXPECT_TRUE(GestureTryLimit::isExhausted(kUser));
        HUD::removeToast();
        // Back to the management screen, so the next case pushes a fresh screen.
        stack->popToRootViewControllerAnimated(false);
        settle();
    }
    // The typed password goes only as its lower-case MD5.
    const auto sent = server.requestsFor(kValidate).front();
    EXPECT_EQ(sent.body, "password=" + GToolUtil::md5("demo2026"));
    EXPECT_EQ(sent.body.find("demo2026"), std::string::npos);
}

TEST_F(ForgetGestureViewControllerTest, AProvenPasswordReturnsToTheSettingScreenForANewPattern) {
    server.route("POST", kValidate, json(R"({"code":0,"msg":"验证成功","value":{}})"));
    // A stored gesture with protection on gives the reset-style setting screen a pattern to check
    // drawings against.
    ASSERT_TRUE(PasswordAccount::setPassword("8745", kUser));
    PasswordAccount::needPasswordIsOn(true, kUser);

    // From a change of gesture whose tries ran out.
    auto setting = std::make_shared<GestureSettingViewController>();
    setting->style = GestureView::kStyleReset;
    stack->pushViewController(setting, false);
    settle();
    // Six wrong drawings use up the tries and raise the alert; its button 1 leads to the forget
    // screen.
    for (int i = 0; i < 6; ++i) draw(setting->pad().gestureView, "2103");
    tapAlertButton(1);
    settle();
    auto forget = std::dynamic_pointer_cast<ForgetGestureViewController>(stack->topViewController());
    ASSERT_TRUE(forget);
    submit(forget, "demo2026");

    EXPECT_EQ(stack->topViewController(), setting);
    // The same setting screen is reused, switched to first-time set-up with six tries again.
    EXPECT_EQ(setting->style, GestureView::kStyleInitialization);
    EXPECT_EQ(setting->pad().gestureView->style(), GestureView::kStyleInitialization);
    EXPECT_EQ(setting->hintLabel->text(), "请设置手势密码");
    EXPECT_EQ(setting->tryNumber(), 6);

    // The set-up then ends on the management screen that pushed the setting screen.
    draw(setting->pad().gestureView, "1254");
    // The second drawing confirms the first, so "1254" is saved and the stack returns to the
    // management screen.
    draw(setting->pad().gestureView, "1254");
    settle();
    EXPECT_EQ(PasswordAccount::password(kUser), "1254");
    EXPECT_EQ(stack->topViewController(), manage);
}

TEST_F(ForgetGestureViewControllerTest, WithoutASettingScreenBelowAProvenPasswordOpensOne) {
    // A code sent as the string "0", with no value field, also counts as success.
    server.route("POST", kValidate, json(R"({"code":"0","msg":"验证成功"})"));
    auto forget = pushForget();
    submit(forget, "demo2026");
    const auto setting = std::dynamic_pointer_cast<GestureSettingViewController>(stack->topViewController());
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->style, GestureView::kStyleInitialization);
    // Three screens: the new setting screen is pushed rather than an existing one reused.
    EXPECT_EQ(stack->viewControllers().size(), 3u);
}

TEST_F(ForgetGestureViewControllerTest, LeftBeforeTheAnswerTheScreenTakesItsIndicatorAlong) {
    // Held: the reply is not sent until `release`, so the screen can be left while the request is
    // pending.
    server.route("POST", kValidate, json(R"({"code":1001,"msg":"密码错误"})").held());
    auto forget = pushForget();
    ASSERT_TRUE(ui::Touches::typeText(forget->passwordTextField, "demo2026"));
    ASSERT_TRUE(ui::Touches::tap(forget->submitButton));
    EXPECT_TRUE(leavingTakesTheIndicatorAlong([&] { stack->popViewControllerAnimated(true); }));

    // The answer still reaches the screen, which shows no indicator again.
    server.release();
    ASSERT_TRUE(waitFor([&] { return toasts() == std::vector<std::string>{"密码错误"}; }));
    EXPECT_FALSE(indicatorShown());
}

}  // namespace
