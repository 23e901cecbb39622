// The forgot-password and change-password screens against the stand-ins, pointed there by the
// settings overlay as scripts/run does: what a person does in the device preview.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "account/passport/QZComplatform.h"
#include "account/passport/XSForgetPasswordViewController.h"
#include "account/passport/XSModifyPasswordViewController.h"
#include "common/net/HTTPLogicDataBuilder.h"
#include "common/session/StoredCredentials.h"
#include "common/session/XSDataCenter.h"
#include "common/session/XSUserInfo.h"
#include "platform/crypto/Md5.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Touches.h"
#include "tests/common/net/OperatorPlatformFixture.h"
#include "tests/account/passport/PassportFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/tools/standins/StandinsFixture.h"

using ui::Touches;

namespace {

constexpr const char* kAccount = "17088886666";
constexpr const char* kSmsLogPrefix = "SMS code for 17088886666: ";

class PasswordFlowsAgainstStandinsTest : public testsupport::OperatorPlatformTest {
protected:
    void SetUp() override {
        std::string whyNot;
        // Log lines can arrive while the test reads them, so both the callback and smsCode take
        // logMutex.
        standins = standinstest::startStandins(
            [this](const std::string& line) {
                std::lock_guard lock(logMutex);
                logLines.push_back(line);
            },
            whyNot);
        ASSERT_TRUE(standins) << whyNot;
        // The overlay goes over the test's own settings, before anything reads them.
        standinstest::pointTheAppAt(standins->origin());
        OperatorPlatformTest::SetUp();
        XSDataCenter::getInstance().setIsDebug(false);
        XSDataCenter::getInstance().gameId = "37";
    }

    void TearDown() override {
        testsupport::signOutAsAtLaunch();
        ::unsetenv("VORNDAL_SETTINGS_OVERLAY");
        OperatorPlatformTest::TearDown();
    }

    // The code of the last SMS the stand-ins would have sent, from their log.
    std::optional<std::string> smsCode() {
        std::lock_guard lock(logMutex);
        // Scans newest first, so a resent code takes the place of an older one.
        for (auto line = logLines.rbegin(); line != logLines.rend(); ++line) {
            if (line->starts_with(kSmsLogPrefix)) return line->substr(std::string(kSmsLogPrefix).size());
        }
        return std::nullopt;
    }

    // Taps the button and waits for the toast that the reply brings.
    std::string tapForToast(const std::shared_ptr<ui::Button>& button) {
        // Clears the current toast so the wait below only sees one the tap brings.
        HUD::removeToast();
        // Marker strings make a missed tap or a silent reply show up in the EXPECT_EQ message, not
        // as a crash.
        if (!Touches::tap(button)) return "<tap missed>";
        if (!waitFor([] { return !toasts().empty(); })) return "<no toast>";
        return toasts().back();
    }

    // The passport sign-in of the app with this password.
    bool passportSignIn(const std::string& password) {
        auto& center = XSDataCenter::getInstance();
        // Each call replaces the data center's user with a new record holding only the account and
        // this password.
        center.userInfo = std::make_shared<XSUserInfo>();
        center.userInfo->passport = kAccount;
        center.userInfo->password = password;
        std::optional<bool> signedIn;
        center.doLoginRequestWithCompletion([&](bool success) { signedIn = success; });
        // Cleared after the request starts, so a refusal toast from this request is what ends the
        // wait.
        HUD::removeToast();
        // A refused password runs no completion; it says so in a toast.
        waitFor([&] { return signedIn.has_value() || !toasts().empty(); });
        // A toast without a completion, or a timed-out wait, counts as a failed sign-in.
        return signedIn.value_or(false);
    }

    std::mutex logMutex;
    std::vector<std::string> logLines;
    std::unique_ptr<standins::StandinServer> standins;
};

TEST_F(PasswordFlowsAgainstStandinsTest, AForgottenPasswordIsResetWithTheCodeFromTheLog) {
    auto signIn = std::make_shared<ui::ViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(signIn);
    navigation->setNavigationBarHidden(true);
    window->setRootViewController(navigation);
    auto screen = std::make_shared<XSForgetPasswordViewController>();
    navigation->pushViewController(screen, false);
    window->layoutIfNeeded();

    ASSERT_TRUE(Touches::typeText(screen->passportTextField(), kAccount));
    EXPECT_EQ(tapForToast(screen->takeVerificationCodeButton()), "验证码已发送成功");
    const auto code = smsCode();
    ASSERT_TRUE(code);
    EXPECT_EQ(code->size(), 6u);

    // A code the service never sent.
    ASSERT_TRUE(Touches::typeText(screen->verificationCodeTextField(), "12345"));
    ASSERT_TRUE(Touches::typeText(screen->passwordTextField(), "vorn2027"));
    ASSERT_TRUE(Touches::typeText(screen->passwordAgainTextField(), "vorn2027"));
    EXPECT_EQ(tapForToast(screen->submitButton()), "验证码已过期或错误，请重新获取验证码");

    // The field is emptied first so it holds only the code taken from the log.
    screen->verificationCodeTextField()->setText("");
    ASSERT_TRUE(Touches::typeText(screen->verificationCodeTextField(), *code));
    EXPECT_EQ(tapForToast(screen->submitButton()), "密码找回成功");
    // After the success toast, advancing the clock returns the navigation stack to the sign-in
    // screen.
    testsupport::manualClock().advance(1.0);
    EXPECT_EQ(navigation->topViewController(), signIn);

    // The reset takes effect on the server: the old password is refused and the new one accepted.
    EXPECT_FALSE(passportSignIn("demo2026"));
    EXPECT_TRUE(passportSignIn("vorn2027"));
}

TEST_F(PasswordFlowsAgainstStandinsTest, ASignedInSubscriberChangesThePasswordAndTheNextSignInsUseIt) {
    // The passport sign-in must succeed first, because the change screen needs a signed-in user.
    ASSERT_TRUE(passportSignIn("demo2026"));
    const auto presenter = window->rootViewController();
    QZComplatform::PopModifyPasswordViewWithGameId("37", presenter);
    testsupport::manualClock().advance(1.0);
    const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(presenter->presentedViewController());
    ASSERT_TRUE(navigation);
    const auto screen = std::dynamic_pointer_cast<XSModifyPasswordViewController>(navigation->topViewController());
    ASSERT_TRUE(screen);
    window->layoutIfNeeded();

    ASSERT_TRUE(Touches::typeText(screen->nowPasswordTextField(), "wrong2026"));
    ASSERT_TRUE(Touches::typeText(screen->newPasswordTextField(), "vorn2027"));
    ASSERT_TRUE(Touches::typeText(screen->newPasswordAgainTextField(), "vorn2027"));
    // A wrong current password is refused by the service with a toast, and the screen stays.
    EXPECT_EQ(tapForToast(screen->submitButton()), "密码错误");

    screen->nowPasswordTextField()->setText("demo2026");
    EXPECT_EQ(tapForToast(screen->submitButton()), "密码修改成功");
    // A successful change dismisses the screen and stores the new password for later sign-ins.
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_EQ(StoredCredentials::password(), "vorn2027");

    // The automatic sign-in's operator stage, with the password kept for it.
    bool done = false;
    std::optional<core::Value> reply;
    // Runs the operator sign-in with the stored password, as the automatic sign-in would, and
    // expects code 0.
    HTTPLogicDataBuilder::loginVorndalWithAccount(kAccount, StoredCredentials::password().value_or(""), [&](std::optional<core::Value> value) {
        reply = std::move(value);
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->value("code", -1), 0);
    EXPECT_TRUE(standins->state().isDemoAccount(kAccount, crypto::Md5::hex("vorn2027")));
    EXPECT_TRUE(passportSignIn("vorn2027"));
}

}  // namespace
