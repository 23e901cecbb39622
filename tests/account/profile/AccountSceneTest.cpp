// The account tab against the operator platform on a loopback server, made as the application
// delegate makes it: from the storyboard registry.
#include "account/profile/AccountScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/passport/QZComplatform.h"
#include "account/passport/XSLoginViewController.h"
#include "account/passport/XSModifyPasswordViewController.h"
#include "common/session/XSDataCenter.h"
#include "common/session/ConfigUtils.h"
#include "common/session/LoginInfo.h"
#include "common/session/SessionNotifications.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/vendor/AnalyticsClient.h"
#include "shell/web/AdWebViewController.h"
#include "shell/web/WebNotifications.h"
#include "tests/common/net/OperatorPlatformFixture.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TestEnvironment.h"

using testsupport::OperatorPlatformTest;
using testsupport::ScriptedReply;

namespace {

// The three paths a header refresh requests; headerRequests() sums them.
constexpr const char* kBalancePath = "/platform/personal/center/user/balance";
constexpr const char* kUserInfoPath = "/platform/personal/center/user/info";
constexpr const char* kConsumptionPath = "/platform/personal/bill/user/consum";
// What each amount label shows when no figure is known, as after a sign-out or when every request
// fails.
constexpr const char* kNoAmount = "--- 栗栗币";

// With these replies the balance reads "12 栗栗币" and the consumption "86 栗栗币", and the phone is
// shown grouped 3-4-4.
constexpr const char* kBalanceReply = R"({"code":0,"value":12})";
constexpr const char* kUserInfoReply =
    R"({"code":0,"value":{"phone":"17088886666","customName":"周晓明","cardName":"宙卡畅享199"}})";
constexpr const char* kConsumptionReply = R"({"code":0,"value":86})";

// A screen the registry makes where another part of the app will register the real one.
struct OtherScene : ui::ViewController {
    explicit OtherScene(std::string name) : name(std::move(name)) {}
    // The storyboard identifier it was made for, which tests read to tell which scene was pushed.
    std::string name;
};

// One sign-in screen noted by signIns(), with what XSDataCenter held at that moment.
struct SignInRequest {
    std::string gameId;
    // Not owning; only compared with stack.get() to see which controller the facade kept for the
    // sign-in.
    ui::ViewController* over;
    std::string title;
    // The facade's completion, called by tests to act as a sign-in that finished.
    std::function<void()> complete;
};

class AccountSceneTest : public OperatorPlatformTest {
protected:
    void SetUp() override {
        // A 320-point phone, the window included.
        ui::Screen::mainScreen().setSize({320, 568});
        OperatorPlatformTest::SetUp();
        // Consumption is shown by default; one case turns it off to check that the label is then
        // left alone.
        ConfigUtils::sharedInstance().isShowConsume = true;
        // Registers the scenes the tab pushes from its rows, from the settings item and on the
        // message notification. Each is made as an OtherScene carrying its identifier.
        for (const auto& [board, identifier] : {std::pair{"MessageScene", "MessageScene"}, std::pair{"SettingScene", "FDScene"},
                                                std::pair{"SettingScene", "SettingScene"}}) {
            ui::Storyboard::registerScene(board, identifier, [name = std::string(identifier)] {
                return std::make_shared<OtherScene>(name);
            });
        }
        // Every header path answers by default; tests override single paths after this.
        answerAll();
    }

    // The subscriber lives as long as the process: the next test starts signed out.
    void TearDown() override {
        signOut();
        OperatorPlatformTest::TearDown();
    }

    // Also called inside case loops to undo the previous case's override of one path.
    void answerAll() {
        server.route("GET", kBalancePath, json(kBalanceReply));
        server.route("GET", kUserInfoPath, json(kUserInfoReply));
        server.route("GET", kConsumptionPath, json(kConsumptionReply));
    }

    // Only sets what LoginInfo keeps; nothing is sent and no notification is posted, so the header
    // reacts only on its next refresh.
    static void signIn() {
        LoginInfo::sharedInstance().loginPhone = "17088886666";
        LoginInfo::sharedInstance().loginPassword = "demo2026";
    }
    static void signOut() {
        LoginInfo::sharedInstance().loginPhone.reset();
        LoginInfo::sharedInstance().loginPassword.reset();
    }

    // The tab as the application delegate makes it, on its navigation stack in the window.
    void open() {
        // Built from the registry by board name and identifier rather than constructed directly,
        // so the scene's storyboard registration is covered too.
        auto board = ui::Storyboard::storyboardWithName(AccountScene::kStoryboardName);
        ASSERT_NE(board, nullptr);
        scene = std::dynamic_pointer_cast<AccountScene>(board->instantiateViewControllerWithIdentifier(AccountScene::kStoryboardIdentifier));
        ASSERT_NE(scene, nullptr);
        stack = std::make_shared<ui::NavigationController>(scene);
        window->setRootViewController(stack);
        // Layout loads the view; when signed in, that load starts a refresh with its spinner.
        window->layoutIfNeeded();
    }
    // Opens the tab and waits for the refresh that its view load started.
    void openFilled() {
        open();
        ASSERT_TRUE(waitFor([&] { return !scene->activityV()->isAnimating(); }));
    }
    // Each full refresh adds three: the view load gives 3, the appearance refresh 6, a charge 9.
    std::size_t headerRequests() const {
        return server.requestsFor(kBalancePath).size() + server.requestsFor(kUserInfoPath).size() +
               server.requestsFor(kConsumptionPath).size();
    }
    // Calls the table delegate directly instead of tapping a cell.
    void selectRow(int section, int row) { scene->didSelectRowAtIndexPath(*scene->tableView(), {section, row}); }
    std::shared_ptr<AdWebViewController> topWebPage() const {
        return std::dynamic_pointer_cast<AdWebViewController>(stack->topViewController());
    }
    // Pages load from the loopback server, so an expected URL is that server's URL for the path.
    std::string pageURL(const std::string& path) const { return server.url(path); }

    std::shared_ptr<AccountScene> scene;
    std::shared_ptr<ui::NavigationController> stack;
    // The sign-in screens the passport facade presented so far, each closed once noted, with what
    // the facade kept for it.
    std::vector<SignInRequest>& signIns() {
        // Each call notes at most one sign-in screen, the one presented over the stack now. It
        // then dismisses that screen, so a later call cannot note it twice and nothing stays
        // presented.
        const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(stack->presentedViewController());
        if (const auto screen = navigation ? std::dynamic_pointer_cast<XSLoginViewController>(navigation->topViewController()) : nullptr) {
            const auto& center = XSDataCenter::getInstance();
            // The weak view controller is locked only to take its address; the record keeps a raw
            // pointer.
            seenSignIns.push_back({center.gameId, center.viewController.lock().get(), screen->naviTitle(), center.complete});
            stack->dismissViewControllerAnimated(false);
        }
        return seenSignIns;
    }

    std::vector<SignInRequest> seenSignIns;
};

}  // namespace

TEST_F(AccountSceneTest, SignedOutTheTabSendsNothingAndShowsTheSignInPanel) {
    open();
    // Gives any delayed refresh time to start; signed out, none may.
    testsupport::manualClock().advance(1.0);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(scene->userInfoV()->isHidden());
    EXPECT_FALSE(scene->unLoginedV()->isHidden());
    EXPECT_TRUE(scene->loginButton()->isEnabled());
    EXPECT_TRUE(scene->maskButton()->isEnabled());
    EXPECT_TRUE(scene->activityV()->isHidden());
    // The account info object exists even when signed out.
    EXPECT_NE(scene->accountInfo, nullptr);
    // The header is the table's, as wide as the screen and 141/320 of that high.
    EXPECT_EQ(scene->tableView()->tableHeaderView(), scene->loginedView());
    // At 320 points wide, 141/320 of the width is 141 points.
    EXPECT_EQ(scene->loginedView()->frame(), (ui::Rect{0, 0, 320, 141}));
    // With scale 2, a pixel is 0.5 points.
    const double pixel = 1 / ui::Screen::mainScreen().scale();
    // The divider is one pixel wide and centred on bus1's right edge: at scale 2 it spans maxX -
    // 0.25 to maxX + 0.25.
    EXPECT_DOUBLE_EQ(scene->line1()->frame().maxX(), scene->bus1()->frame().maxX() + pixel / 2);
    EXPECT_DOUBLE_EQ(scene->line1()->frame().width(), pixel);
    EXPECT_DOUBLE_EQ(scene->line2()->frame().width(), pixel);
}

TEST_F(AccountSceneTest, ARefreshFillsTheHeaderOnlyWhenAllThreeHaveAnswered) {
    // Holding the consumption reply keeps the refresh unfinished after the other two have
    // answered.
    server.route("GET", kConsumptionPath, json(kConsumptionReply).held());
    signIn();
    open();
    // Refreshing: the sign-in button and the mask over the header wait with the spinner.
    EXPECT_EQ(scene->yueBBBLbl()->text(), "");
    EXPECT_FALSE(scene->loginButton()->isEnabled());
    EXPECT_FALSE(scene->maskButton()->isEnabled());
    EXPECT_TRUE(scene->activityV()->isAnimating());
    EXPECT_FALSE(scene->activityV()->isHidden());
    // All three requests have been sent, and only the consumption one is held.
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1 && headerRequests() == 3; }));
    // Handles the two replies that came, so the checks below see their effect.
    core::RunLoop::main().runUntilIdle();
    // Signed in, the header never offers the sign-in: the phone shows while the details come.
    EXPECT_FALSE(scene->userInfoV()->isHidden());
    EXPECT_TRUE(scene->unLoginedV()->isHidden());
    EXPECT_EQ(scene->mobileLbl()->text(), "170 8888 6666");
    // The user-info reply has arrived, but the name still waits for the whole refresh to finish.
    EXPECT_EQ(scene->userNameLbl()->text(), "");

    server.release();
    ASSERT_TRUE(waitFor([&] { return !scene->activityV()->isAnimating(); }));
    // The number from the reply, followed by the currency text.
    EXPECT_EQ(scene->yueBBBLbl()->text(), "12 栗栗币");
    EXPECT_EQ(scene->xiaofeiBBBLbl()->text(), "86 栗栗币");
    EXPECT_EQ(scene->mobileLbl()->text(), "170 8888 6666");
    EXPECT_EQ(scene->userNameLbl()->text(), "周晓明");
    EXPECT_EQ(scene->cardNameLbl()->text(), "宙卡畅享199");
    EXPECT_FALSE(scene->userInfoV()->isHidden());
    EXPECT_TRUE(scene->unLoginedV()->isHidden());
    EXPECT_TRUE(scene->loginButton()->isEnabled());
    EXPECT_TRUE(scene->maskButton()->isEnabled());
    EXPECT_TRUE(scene->activityV()->isHidden());
    EXPECT_TRUE(toasts().empty());
    // Every request is a GET of the operator platform, sent without fields.
    for (const char* path : {kBalancePath, kUserInfoPath, kConsumptionPath}) {
        ASSERT_EQ(server.requestsFor(path).size(), 1u) << path;
        EXPECT_EQ(server.requestsFor(path).front().method, "GET") << path;
        EXPECT_EQ(server.requestsFor(path).front().query, "") << path;
    }
}

TEST_F(AccountSceneTest, TheHeaderCompletesWhateverEachRequestAnswers) {
    struct Case {
        const char* name;
        const char* path;
        ScriptedReply reply;
        bool showConsumption;
        const char* balance;
        const char* consumption;
        bool userInfoShown;
    };
    // Each case breaks one path while the other two answer. A text value such as "12.5" is shown
    // as given. Only a failed user-info request hides the details, brings back the sign-in panel
    // and posts the failure toast. With consumption turned off or failing, the marked label keeps
    // "earlier".
    const Case cases[] = {
        // A balance that did not come shows the last one known, as the consumption beside it does.
        {"balance fails", kBalancePath, json("", 500), true, "12 栗栗币", "86 栗栗币", true},
        {"balance refused", kBalancePath, json(R"({"code":1002,"msg":"稍后再试"})"), true, "12 栗栗币", "86 栗栗币", true},
        {"balance null", kBalancePath, json(R"({"code":0,"value":null})"), true, "12 栗栗币", "86 栗栗币", true},
        {"balance as text", kBalancePath, json(R"({"code":0,"value":"12.5"})"), true, "12.5 栗栗币", "86 栗栗币", true},
        {"user info fails", kUserInfoPath, json("", 500), true, "12 栗栗币", "86 栗栗币", false},
        {"consumption fails", kConsumptionPath, json("", 500), true, "12 栗栗币", "earlier", true},
        {"consumption refused", kConsumptionPath, json(R"({"code":1002,"value":5})"), true, "12 栗栗币", "earlier", true},
        {"consumption without value", kConsumptionPath, json(R"({"code":0})"), true, "12 栗栗币", "earlier", true},
        {"consumption not shown", kConsumptionPath, json(kConsumptionReply), false, "12 栗栗币", "earlier", true},
    };
    signIn();
    open();
    ASSERT_TRUE(waitFor([&] { return !scene->activityV()->isAnimating(); }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores every path before this case's override, undoing the previous case.
        answerAll();
        server.route("GET", c.path, c.reply);
        ConfigUtils::sharedInstance().isShowConsume = c.showConsumption;
        // The header is set opposite to the expected result and the consumption label is marked,
        // so the refresh has to change them for the case to pass.
        scene->userInfoV()->setHidden(true);
        scene->unLoginedV()->setHidden(false);
        scene->xiaofeiBBBLbl()->setText("earlier");
        HUD::removeToast();

        // A refresh started directly, without a tap or notification.
        scene->queryAllInfo();
        ASSERT_TRUE(waitFor([&] { return !scene->activityV()->isAnimating(); }));
        EXPECT_EQ(scene->yueBBBLbl()->text(), c.balance);
        EXPECT_EQ(scene->xiaofeiBBBLbl()->text(), c.consumption);
        EXPECT_EQ(!scene->userInfoV()->isHidden(), c.userInfoShown);
        EXPECT_EQ(scene->unLoginedV()->isHidden(), c.userInfoShown);
        EXPECT_EQ(toasts(), c.userInfoShown ? std::vector<std::string>{} : std::vector<std::string>{"请求失败，请重试"});
        EXPECT_TRUE(scene->loginButton()->isEnabled());
        EXPECT_TRUE(scene->maskButton()->isEnabled());
        EXPECT_TRUE(scene->activityV()->isHidden());
    }
}

TEST_F(AccountSceneTest, ThePhoneIsGroupedOnlyWhenItHasElevenDigits) {
    // Quoted cases send the phone as a JSON string, the others as a number or null. Only 11 digits
    // get the 3-4-4 grouping; 10 digits or a +86 prefix stay as sent, and null shows nothing.
    const std::pair<const char*, const char*> cases[] = {
        {R"("17088886666")", "170 8888 6666"},
        {"17088886666", "170 8888 6666"},
        {R"("1708888666")", "1708888666"},
        {R"("+8617088886666")", "+8617088886666"},
        {"null", ""},
    };
    signIn();
    openFilled();
    for (const auto& [phone, shown] : cases) {
        // Splices the raw JSON value into the body, so the reply carries no name or card.
        server.route("GET", kUserInfoPath, json(std::string(R"({"code":0,"value":{"phone":)") + phone + "}}"));
        scene->queryAllInfo();
        ASSERT_TRUE(waitFor([&] { return !scene->activityV()->isAnimating(); }));
        EXPECT_EQ(scene->mobileLbl()->text(), shown) << phone;
        // With no customName in the reply, the name stays empty.
        EXPECT_EQ(scene->userNameLbl()->text(), "") << phone;
    }
}

TEST_F(AccountSceneTest, ASignOutShowsTheSignedOutHeaderAndDropsTheRefreshInFlight) {
    signIn();
    openFilled();
    signOut();
    // The notification is what updates the header; signOut() alone only clears LoginInfo.
    core::NotificationCenter::defaultCenter().post(notifications::logout);
    EXPECT_TRUE(scene->userInfoV()->isHidden());
    EXPECT_FALSE(scene->unLoginedV()->isHidden());
    EXPECT_EQ(scene->yueBBBLbl()->text(), kNoAmount);
    EXPECT_EQ(scene->xiaofeiBBBLbl()->text(), kNoAmount);
    EXPECT_TRUE(scene->loginButton()->isEnabled());
    EXPECT_TRUE(scene->activityV()->isHidden());

    // Signed in again, the subscriber leaves before the answers come: they must not fill the header.
    server.route("GET", kUserInfoPath, json(kUserInfoReply).held());
    signIn();
    scene->queryAllInfo();
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    signOut();
    core::NotificationCenter::defaultCenter().post(notifications::logout);
    server.release();
    // The held reply has been delivered back to the app.
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 0; }));
    // A dropped answer changes nothing to wait for: give it time to arrive.
    core::RunLoop::main().runFor(0.2);
    EXPECT_TRUE(scene->userInfoV()->isHidden());
    EXPECT_FALSE(scene->unLoginedV()->isHidden());
    EXPECT_EQ(scene->yueBBBLbl()->text(), kNoAmount);
    EXPECT_TRUE(scene->activityV()->isHidden());
}

TEST_F(AccountSceneTest, AnExpiredSessionSignsOutAndTheHeaderFollows) {
    // Code 1013 on the balance request ends the session.
    server.route("GET", kBalancePath, json(R"({"code":1013,"msg":"登录信息失效"})"));
    signIn();
    open();
    ASSERT_TRUE(waitFor([&] { return !scene->activityV()->isAnimating(); }));
    // The expired session signed the user out of LoginInfo.
    EXPECT_FALSE(LoginInfo::sharedInstance().isLogined());
    EXPECT_TRUE(scene->userInfoV()->isHidden());
    EXPECT_EQ(scene->yueBBBLbl()->text(), kNoAmount);
    EXPECT_TRUE(scene->loginButton()->isEnabled());
    // The other queries of the view load end before the test does: one still under way holds itself.
    EXPECT_TRUE(waitFor([] { return core::RunLoop::main().postsComing() == 0; }));
    core::RunLoop::main().runUntilIdle();
}

TEST_F(AccountSceneTest, RefreshesRunOnAppearanceAndChargesOnlyWhileSignedIn) {
    signIn();
    openFilled();
    // The view load's refresh sent one request per path.
    EXPECT_EQ(headerRequests(), 3u);
    // The appearance's refresh comes a tenth of a second later.
    testsupport::manualClock().advance(AccountScene::kAppearRefreshDelay);
    ASSERT_TRUE(waitFor([&] { return headerRequests() == 6 && !scene->activityV()->isAnimating(); }));

    // A successful charge refreshes while signed in.
    core::NotificationCenter::defaultCenter().post(notifications::chargeSucceeded);
    ASSERT_TRUE(waitFor([&] { return headerRequests() == 9 && !scene->activityV()->isAnimating(); }));

    signOut();
    core::NotificationCenter::defaultCenter().post(notifications::chargeSucceeded);
    // Leaves and re-enters the screen, which would start an appearance refresh, now while signed
    // out.
    scene->beginAppearanceTransition(false, false);
    scene->endAppearanceTransition();
    scene->beginAppearanceTransition(true, false);
    scene->endAppearanceTransition();
    // Past the appearance delay, so a delayed refresh would already have started.
    testsupport::manualClock().advance(1.0);
    // No refresh started: it would have turned the spinner at once.
    EXPECT_FALSE(scene->activityV()->isAnimating());
    EXPECT_EQ(headerRequests(), 9u);
}

TEST_F(AccountSceneTest, HeaderButtonsSignInTopUpAndOpenTheSettings) {
    open();
    // Signed out, the mask over the header opens a sign-in.
    scene->maskButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_EQ(signIns().size(), 1u);
    // The facade kept game id "37", the sign-in screen's title, and the navigation stack as the
    // controller it presents over.
    EXPECT_EQ(signIns()[0].gameId, "37");
    EXPECT_EQ(signIns()[0].title, "袋鼬移动");
    EXPECT_EQ(signIns()[0].over, stack.get());
    // The sign-in button asks as well, adding a second record.
    scene->loginButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(signIns().size(), 2u);

    signIn();
    // Signed in, the mask refreshes the header instead; the sign-in button still asks.
    scene->maskButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(signIns().size(), 2u);
    // The refresh starts at once, before any reply.
    EXPECT_TRUE(scene->activityV()->isAnimating());
    ASSERT_TRUE(waitFor([&] { return headerRequests() == 3 && !scene->activityV()->isAnimating(); }));
    scene->loginButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(signIns().size(), 3u);

    // The top-up page is pushed on the stack with the bottom bar hidden.
    scene->chargeButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    const auto topUp = topWebPage();
    ASSERT_NE(topUp, nullptr);
    EXPECT_EQ(topUp->title(), "快速充值");
    EXPECT_EQ(topUp->requestURLString, pageURL("/mcharge/qcharge.html"));
    EXPECT_TRUE(topUp->hidesBottomBarWhenPushed);
    // Back to the tab before the next button.
    stack->popToRootViewControllerAnimated(false);

    const auto settingsItem = scene->navigationItem().rightBarButtonItem();
    ASSERT_NE(settingsItem, nullptr);
    EXPECT_EQ(settingsItem->title(), "设置");
    // Invokes the item's action directly.
    settingsItem->action(*settingsItem);
    const auto settings = std::dynamic_pointer_cast<OtherScene>(stack->topViewController());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->name, "SettingScene");
    stack->popToRootViewControllerAnimated(false);

    // This notification pushes the message scene.
    core::NotificationCenter::defaultCenter().post(AccountScene::kGotoMessageSceneNotification);
    const auto messages = std::dynamic_pointer_cast<OtherScene>(stack->topViewController());
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ(messages->name, "MessageScene");
}

TEST_F(AccountSceneTest, RowsActAsTheirTableSaysSignedInAndOut) {
    struct Case {
        int section, row;
        bool signedIn;
        const char* pushedPage;   // title of the web page pushed, or nullptr
        const char* pagePath;
        const char* pushedScene;  // name of the scene pushed, or nullptr
        bool asksSignIn;
    };
    // Signed in, rows 1 and 3 of section 0 push web pages; signed out, they ask for a sign-in
    // instead. Row 2 signed out asks too, and row 0 does nothing either way. Sections 1 and 2 push
    // their scenes in both states, and section 5, beyond the table, does nothing.
    const Case cases[] = {
        {0, 0, true, nullptr, nullptr, nullptr, false},
        {0, 0, false, nullptr, nullptr, nullptr, false},
        {0, 1, true, "资费介绍", "/mobile/zffw.html", nullptr, false},
        {0, 1, false, nullptr, nullptr, nullptr, true},
        {0, 2, false, nullptr, nullptr, nullptr, true},
        {0, 3, true, "地址管理", "/mobile/address_manger.html", nullptr, false},
        {0, 3, false, nullptr, nullptr, nullptr, true},
        {1, 0, true, nullptr, nullptr, "MessageScene", false},
        {1, 0, false, nullptr, nullptr, "MessageScene", false},
        {2, 0, true, nullptr, nullptr, "FDScene", false},
        {2, 0, false, nullptr, nullptr, "FDScene", false},
        {5, 0, true, nullptr, nullptr, nullptr, false},
    };
    open();
    // Section 5 in the cases lies beyond these three.
    ASSERT_EQ(scene->numberOfSectionsInTableView(*scene->tableView()), 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << "," << c.row << (c.signedIn ? " signed in" : " signed out"));
        // The state for this case, set before the row is chosen.
        c.signedIn ? signIn() : signOut();
        // signIns() first dismisses anything an earlier case left presented; then the list is
        // emptied.
        signIns().clear();
        stack->popToRootViewControllerAnimated(false);
        selectRow(c.section, c.row);

        EXPECT_EQ(signIns().size(), c.asksSignIn ? 1u : 0u);
        // A sign-in screen was already dismissed by signIns(), and no other controller may be
        // presented.
        EXPECT_EQ(stack->presentedViewController(), nullptr);
        const auto page = topWebPage();
        const auto other = std::dynamic_pointer_cast<OtherScene>(stack->topViewController());
        if (c.pushedPage) {
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->title(), c.pushedPage);
            EXPECT_EQ(page->requestURLString, pageURL(c.pagePath));
            EXPECT_TRUE(page->hidesBottomBarWhenPushed);
        } else if (c.pushedScene) {
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(other->name, c.pushedScene);
            EXPECT_TRUE(other->hidesBottomBarWhenPushed);
        } else {
            EXPECT_EQ(stack->topViewController(), scene);
        }
    }
}

TEST_F(AccountSceneTest, SignedOutPageRowsOpenTheirPageOnlyAfterASuccessfulSignIn) {
    open();
    selectRow(0, 1);
    ASSERT_EQ(signIns().size(), 1u);
    // Completing while still signed out pushes nothing.
    signIns()[0].complete();
    EXPECT_EQ(stack->topViewController(), scene);

    selectRow(0, 3);
    ASSERT_EQ(signIns().size(), 2u);
    signIn();
    // Completing after a sign-in opens the row's page.
    signIns()[1].complete();
    const auto page = topWebPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "地址管理");
    EXPECT_EQ(page->requestURLString, pageURL("/mobile/address_manger.html"));
}

TEST_F(AccountSceneTest, ChangingThePasswordIsReportedBeforeItsScreenOpens) {
    // The hook stays for the process; it notes only while this test holds the note.
    const auto eventsWhenShown = std::make_shared<std::optional<std::size_t>>();
    // Records how many analytics events existed when a password screen's view loaded, as long as
    // the note is alive.
    ui::ViewController::addViewDidLoadHook([weak = std::weak_ptr(eventsWhenShown)](ui::ViewController& controller) {
        const auto note = weak.lock();
        if (note && dynamic_cast<XSModifyPasswordViewController*>(&controller)) {
            *note = vendor::AnalyticsClient::shared().events().size();
        }
    });
    signIn();
    openFilled();
    const auto before = vendor::AnalyticsClient::shared().events().size();
    selectRow(0, 2);
    // Signed in, no sign-in is asked for.
    EXPECT_TRUE(signIns().empty());
    const auto& events = vendor::AnalyticsClient::shared().events();
    ASSERT_EQ(events.size(), before + 1);
    EXPECT_EQ(events.back(), "xiugaimima");
    // The count taken at the screen's view load already included the new event, so the event was
    // logged first.
    EXPECT_EQ(*eventsWhenShown, before + 1);
    // The password screen is presented over the stack.
    EXPECT_NE(stack->presentedViewController(), nullptr);
}

// The operator platform stopped while the app runs: every request is refused at once.
class AccountSceneOfflineTest : public AccountSceneTest {
protected:
    // Points the platform at a closed port instead of the loopback server.
    core::Value moreSettings() const override { return testsupport::closedOperatorPlatform(); }
};

TEST_F(AccountSceneOfflineTest, SignedInTheHeaderSaysTheDetailsFailedAndATapTriesAgain) {
    // The settings name the platform once per process: its earlier tests named the running server.
    testsupport::inFreshProcess([&] {
        signIn();
        open();
        ASSERT_TRUE(waitFor([&] { return !scene->activityV()->isAnimating(); }));
        // Every request is refused, and the failed user info posts the toast.
        EXPECT_EQ(toasts(), std::vector<std::string>{"请求失败，请重试"});
        EXPECT_FALSE(scene->userInfoV()->isHidden());
        EXPECT_TRUE(scene->unLoginedV()->isHidden());
        EXPECT_EQ(scene->mobileLbl()->text(), "170 8888 6666");
        // In place of a name, the label shows kTapToRefresh.
        EXPECT_EQ(scene->userNameLbl()->text(), AccountScene::kTapToRefresh);
        EXPECT_EQ(scene->cardNameLbl()->text(), "");
        // Neither figure is known: both say so alike.
        EXPECT_EQ(scene->yueBBBLbl()->text(), kNoAmount);
        EXPECT_EQ(scene->xiaofeiBBBLbl()->text(), kNoAmount);

        // The tap on the header is a new refresh, which fails and says so again; no sign-in opens.
        HUD::removeToast();
        // The mask must be enabled and visible to take the tap.
        ASSERT_TRUE(scene->maskButton()->isEnabled() && !scene->maskButton()->isHidden());
        scene->maskButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        EXPECT_TRUE(scene->activityV()->isAnimating());
        ASSERT_TRUE(waitFor([&] { return !scene->activityV()->isAnimating(); }));
        EXPECT_EQ(toasts(), std::vector<std::string>{"请求失败，请重试"});
        // Signed in, the tap refreshes instead of opening a sign-in.
        EXPECT_TRUE(signIns().empty());
        EXPECT_TRUE(scene->unLoginedV()->isHidden());
    });
}
