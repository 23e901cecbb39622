// The SDK launcher's one-key sign-in, made by the app's own screen, against the stand-ins: by text
// message and poll, by fast register on a device that cannot text, and by the kept passport.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/device/MessageComposeViewController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sdk/account/KVRPLauncherViewController.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/VxComPlatform.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ViewTexts.h"
#include "tests/tools/standins/StandinsFixture.h"
#include "tools/standins/DemoSubscriber.h"

namespace {

class SdkLauncherRoutesTest : public standinstest::StandinsFixture {
protected:
    void SetUp() override {
        StandinsFixture::SetUp();
        pointTheAppAtTheStandins();
        ui::Screen::mainScreen().setSize({320, 568});
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        for (const char* name : {"VxcLoginSucceedNotification", "VxcLoginFailNotification"}) {
            // Each notification name heard is appended in order, so a test can check which outcome
            // came and that only one came.
            observations.push_back(core::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const core::Notification& n) { heard.push_back(n.name); }));
        }
        VxComPlatform::quollInit("1", "998", "1.0.0");
        launcher = KVRPLauncherViewController::showInWindow();
    }

    void TearDown() override {
        // Steps the manual clock by the same 2.5 seconds the third test steps between its two
        // sign-ins, before the shared fixture tears down.
        testsupport::manualClock().advance(2.5);
        // Puts back the value read when the fixture was built, because the second test turns
        // texting off and that setting would otherwise carry into later tests.
        device::MessageComposeViewController::setCanSendText(couldSendText);
        StandinsFixture::TearDown();
    }

    // Every wait in these tests uses one five-second limit. The result of runUntil is ignored, so
    // a timeout only shows up in the assertions that follow it.
    static void runUntil(const std::function<bool()>& done) { core::RunLoop::main().runUntil(done, 5.0); }

    // Holds the demo account, phone, password and passport account id that the assertions compare
    // against what the SDK ends up storing.
    standins::DemoSubscriber demo;
    // Whether the device can text lasts as long as the process.
    const bool couldSendText = device::MessageComposeViewController::canSendText();
    std::shared_ptr<ui::Window> window;
    std::vector<core::Observation> observations;
    std::vector<std::string> heard;
    std::shared_ptr<KVRPLauncherViewController> launcher;
};

}  // namespace

TEST_F(SdkLauncherRoutesTest, TextMessageThenPollSignsTheDemoPhoneIn) {
    launcher->clickStartBtn();
    // The composer is presented after the click rather than inside it, so the test waits for it
    // before casting.
    runUntil([&] { return launcher->presentedViewController() != nullptr; });
    auto composer = std::dynamic_pointer_cast<device::MessageComposeViewController>(launcher->presentedViewController());
    ASSERT_TRUE(composer);
    // The composer must be filled in with exactly this one recipient.
    EXPECT_EQ(composer->recipients, std::vector<std::string>{"1069003636"});
    // Stands for the user sending the message. Polling only starts after this, and the loop below
    // waits for that polling.
    composer->userSent();

    // The first answer finds no number yet; the second names the demo phone.
    for (int query = 0; query < 2; ++query) {
        // Each round waits for a poll to be scheduled, then advances the manual clock by the poll
        // interval so the poll fires without any real waiting.
        runUntil([&] { return launcher->isPollScheduled(); });
        testsupport::manualClock().advance(KVRPLauncherViewController::kPollSeconds);
        // times() counts the polls made so far. Round query ends once poll query+1 has run and
        // either a new poll is scheduled (the first, empty answer) or a notification has arrived
        // (the second answer).
        runUntil([&] { return launcher->times() == query + 1 && (launcher->isPollScheduled() || !heard.empty()); });
    }
    runUntil([&] { return !heard.empty(); });
    EXPECT_EQ(heard, std::vector<std::string>{"VxcLoginSucceedNotification"});
    EXPECT_TRUE(VxComPlatform::isLogin());
    // On this route the passport is the demo phone, not the demo account.
    EXPECT_EQ(VxComPlatform::getPassport(), demo.phone);
    // The login uin is the demo's passport account id written out in decimal.
    EXPECT_EQ(VxComPlatform::getLoginUin(), std::to_string(demo.passportAccountId));
}

TEST_F(SdkLauncherRoutesTest, DeviceThatCannotTextSignsInWithTheRegisteredAccount) {
    // With texting off, the click skips the composer entirely and signs in with the registered
    // account, which becomes the passport.
    device::MessageComposeViewController::setCanSendText(false);
    launcher->clickStartBtn();
    runUntil([&] { return !heard.empty(); });
    EXPECT_EQ(heard, std::vector<std::string>{"VxcLoginSucceedNotification"});
    EXPECT_TRUE(VxComPlatform::isLogin());
    EXPECT_EQ(VxComPlatform::getPassport(), demo.account);
}

TEST_F(SdkLauncherRoutesTest, ARememberedUserSignsInWithTheKeptPasswordUntilThePasswordChangesElsewhere) {
    // A first sign-in with the account and password gives the SDK a kept password that later
    // clicks of start reuse.
    VxComPlatform::noInterfaceLogin(demo.account, demo.password);
    runUntil([&] { return !heard.empty(); });
    ASSERT_EQ(heard, std::vector<std::string>{"VxcLoginSucceedNotification"});
    // Collects the non-empty label text of each direct subview of the window, which is where the
    // launcher's toasts appear.
    const auto toasts = [&] {
        std::vector<std::string> texts;
        for (const auto& view : window->subviews()) {
            if (const auto text = testsupport::labelTextIn(view); !text.empty()) texts.push_back(text);
        }
        return texts;
    };

    heard.clear();
    launcher->clickStartBtn();
    runUntil([&] { return !heard.empty(); });
    EXPECT_EQ(heard, std::vector<std::string>{"VxcLoginSucceedNotification"});
    // A remembered user is signed in without a composer being presented.
    EXPECT_EQ(launcher->presentedViewController(), nullptr) << "no text message";
    EXPECT_EQ(VxComPlatform::getPassport(), demo.account);

    // The app's own password change (or a reset) leaves the SDK's kept password behind.
    server->state().setPassword("changed1");
    testsupport::manualClock().advance(2.5);
    heard.clear();
    launcher->clickStartBtn();
    // The wait ends when the start button is enabled again and a toast is showing, which means the
    // failed attempt has finished.
    runUntil([&] { return launcher->startBtn->isEnabled() && !toasts().empty(); });
    EXPECT_EQ(toasts(), std::vector<std::string>{"通行证或密码错误"});
    // A rejected kept password only shows a toast; neither login notification is posted.
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(launcher->presentedViewController(), nullptr);
}
