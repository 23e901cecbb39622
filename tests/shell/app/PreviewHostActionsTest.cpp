// The host game panel of the device preview, on the launched app.
#include "shell/app/PreviewHostActions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/KVRPUserInfo.h"
#include "sdk/core/VxComPlatform.h"
#include "sdk/paycentre/PayWayViewController.h"
#include "tests/shell/app/AppFixture.h"

namespace {

class PreviewHostActionsTest : public testsupport::AppTest {
protected:
    // Finds the panel action by its label and runs it; an unknown label fails the test.
    static void run(const std::string& label) {
        const auto actions = previewHostActions();
        const auto action = std::find_if(actions.begin(), actions.end(), [&](const auto& a) { return a.label == label; });
        ASSERT_NE(action, actions.end()) << label;
        action->run();
    }

    // The SDK sign-in is recognised by its tag anywhere in the key window.
    static bool sdkSignInShown() {
        const auto window = ui::Application::sharedApplication().keyWindow();
        return window && window->viewWithTag(VxComPlatform::kLoginViewTag);
    }
};

// After a restart only the SDK's archive knows who is signed in.
TEST_F(PreviewHostActionsTest, ThePayCentreOpensForTheAccountArchivedBeforeARestart) {
    KVRPUserInfo signedIn;
    signedIn.identity = "ID9";
    signedIn.passport = "p1";
    signedIn.password = "pw";
    ASSERT_TRUE(signedIn.archiveToFile(KVRPUserInfo::archivePath()));
    ASSERT_TRUE(launch());

    run("SDK 支付中心");
    EXPECT_TRUE(std::dynamic_pointer_cast<PayWayViewController>(
        ui::Application::sharedApplication().topMostViewController()));
    // The pay account is the archived passport, and no sign-in is asked for.
    EXPECT_EQ(KVRPToolConstants::getInstance().payAccount, "p1");
    EXPECT_FALSE(sdkSignInShown());
}

// With no archived account, the same action shows the SDK sign-in and no pay centre.
TEST_F(PreviewHostActionsTest, SignedOutThePayCentreActionOpensTheSdkSignIn) {
    ASSERT_TRUE(launch());
    run("SDK 支付中心");
    EXPECT_TRUE(sdkSignInShown());
    EXPECT_FALSE(std::dynamic_pointer_cast<PayWayViewController>(
        ui::Application::sharedApplication().topMostViewController()));
}

}  // namespace
