/*
 * Tests the two entry points that open the passport sign-in and the synchronous sign-in, using the
 * passport fixture's loopback server, window, journal and toast helpers.
 * PopCommonLoginViewWithGameId stores the game id, the presenting controller and the completion in
 * the XSDataCenter singleton on every call. It presents the sign-in screen only while the centre's
 * userInfo is null, and the screen fills the window less any tab-bar height it is given. Login
 * posts the sign-in step's form to the passport and returns whether a session came back. Its cases
 * run from an accepted reply down to no reachable server at all.
 */
#include "account/passport/QZComplatform.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/util/XSUtility.h"
#include "platform/net/FormRequest.h"
#include "tests/account/passport/PassportScreenFixture.h"

using testsupport::NotificationCounter;

class QZComplatformTest : public testsupport::PassportScreenTest {};

TEST_F(QZComplatformTest, TheSignInIsPresentedOnlyWhileNobodyIsBeingSignedIn) {
    auto& center = XSDataCenter::getInstance();
    const auto first = std::make_shared<ui::ViewController>();
    center.userInfo = std::make_shared<XSUserInfo>();
    int firstRuns = 0;
    // The counter shows whether this first completion ever runs once a later call has replaced it.
    QZComplatform::PopCommonLoginViewWithGameId("36", first, "甲", [&] { ++firstRuns; });
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(center.gameId, "36");
    EXPECT_EQ(center.viewController.lock(), first);

    // Every call replaces what the last one stored, shown or not; the completion does not run.
    const auto screen = present();
    EXPECT_EQ(screen, nullptr);
    EXPECT_EQ(center.gameId, "37");
    EXPECT_EQ(center.viewController.lock(), window->rootViewController());
    // The stored completion is the second call's, which writes "complete" to the journal, so the
    // first call's counter stays at zero.
    ASSERT_TRUE(center.complete);
    center.complete();
    EXPECT_EQ(firstRuns, 0);
    EXPECT_EQ(journal, std::vector<std::string>{"complete"});
    journal.clear();

    // With nobody being signed in, the same call now shows the screen.
    center.userInfo.reset();
    const auto signIn = present();
    ASSERT_NE(signIn, nullptr);
    EXPECT_EQ(signIn->naviTitle(), "袋鼬移动");
    // Without a tab-bar height, both the navigation container and the screen take the whole window
    // height.
    const double windowHeight = window->frame().height();
    EXPECT_EQ(signIn->navigationController()->view()->frame().height(), windowHeight);
    EXPECT_EQ(signIn->view()->frame().height(), windowHeight);
    EXPECT_TRUE(signIn->isVisible());
    EXPECT_TRUE(journal.empty());
}

TEST_F(QZComplatformTest, TheSignInLeavesTheTabBarsHeightFreeBelowIt) {
    // This overload takes 49 as the height to leave free at the bottom.
    QZComplatform::PopCommonLoginViewWithGameId("37", window->rootViewController(), "袋鼬移动", 49, [] {});
    const auto signIn = shown();
    ASSERT_NE(signIn, nullptr);
    window->layoutIfNeeded();
    const auto container = signIn->navigationController()->view();
    // For example, a window 812 tall gives a container 763 tall, starting at the top-left corner.
    const double height = window->frame().height() - 49;
    EXPECT_EQ(container->frame(), (ui::Rect{0, 0, window->frame().width(), height}));
    EXPECT_EQ(container->superview(), window);
    EXPECT_EQ(signIn->view()->frame().height(), height);
    EXPECT_TRUE(signIn->isVisible());
}

TEST_F(QZComplatformTest, TheBackButtonClosesAndTheCompletionRunsOnceTheScreenHasGone) {
    const auto screen = present();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ui::Touches::tap(screen->backButton.lock()));
    // settle() lets the dismissal finish; the journal shows the back action came before the
    // completion.
    settle();
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"backButtonClicked", "complete"}));
    // Closing from the back button sends nothing to the passport.
    EXPECT_TRUE(server.requests().empty());
}

namespace {

// One sign-in scenario: the reply the loopback passport gives, what Login should answer, the
// toasts shown and how many QZLoginFinished notifications are posted.
struct LoginCase {
    const char* name;
    std::optional<int> status;  // nothing: no server at all
    std::string reply;
    bool answer;
    std::vector<std::string> toasts;
    int finished;
};

}  // namespace

TEST_F(QZComplatformTest, TheSynchronousSignInAnswersWhetherThePassportAcceptedTheUser) {
    const std::vector<LoginCase> cases = {
        {"accepted", 200, R"({"msgcode":1,"sessionId":"S9","aid":"7"})", true, {"登录成功"}, 1},
        {"refused", 200, R"({"msgcode":0,"message":"x"})", false, {"通行证或密码错误，请重新输入"}, 0},
        {"no session", 200, R"({"msgcode":1,"sessionId":""})", false, {"通行证或密码错误，请重新输入"}, 0},
        {"server error", 500, R"({"msgcode":1,"sessionId":"S9"})", false, {}, 0},
        {"no server", std::nullopt, "", false, {}, 0},
    };
    auto& center = XSDataCenter::getInstance();
    // The device id is part of the expected form, so it has to exist.
    const std::string deviceId = XSUtility::deviceID().value_or("");
    ASSERT_FALSE(deviceId.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LoopbackServer passport;
        passport.route("POST", kLoginPath, json(c.reply, c.status.value_or(200)));
        // Without a status the passport URL points at port 1 on the loopback address, where the
        // test expects nothing to answer.
        center.quoll_innerme_web_url = c.status ? passport.url("") : "http://127.0.0.1:1";
        // A marker value, checked afterwards to show that Login leaves the source UUID alone.
        center.sourceUUID = "kept";
        NotificationCounter finished("QZLoginFinished");

        // The ampersand and the equals sign in the values check that the form body escapes them.
        const bool answer = QZComplatform::Login("99", "server", "area", "alice&bob", "p=1");
        // Toasts and notifications are delivered through the main run loop, so it is drained
        // before they are counted.
        core::RunLoop::main().runUntilIdle();
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(finished.count, c.finished);
        EXPECT_EQ(center.gameId, "99");
        // The session id stays empty in every case, even when the reply carries one.
        EXPECT_EQ(center.sessionId, "");
        EXPECT_EQ(center.sourceUUID, "kept");
        if (!c.status) continue;

        // The sign-in step's own form, with the given values and the device id, and nothing of
        // server or area.
        const auto requests = passport.requestsFor(kLoginPath);
        ASSERT_EQ(requests.size(), 1u);
        // Comparing against the centre's own sign-in step request pins the exact field order and
        // escaping.
        EXPECT_EQ(requests[0].body, center.loginStepRequest("alice&bob", "p=1", deviceId, "99")->encodedFields());
        // Removes this case's toast so the next case starts with none on screen.
        HUD::removeToast();
    }
}
