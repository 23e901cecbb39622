/*
 * Checks the home page controller on its own navigation stack against the loopback operator
 * platform. Banner, pop-up ad, goods, switches, sign-in and SIM-order replies are routed per test,
 * and the page's layout, pushed pages, alerts, toasts and analytics events are checked. The
 * fixture sets a 320 by 568 screen, feeds reachability from its network field, and routes empty
 * goods and switches replies so every page load gets answers. openSettled waits until both have
 * been asked once and the goods list holds the expected count. TearDown clears the reachability
 * probe and the sign-in centre's pending completion so nothing carries into the next test.
 */
#include "shell/home/MainPageViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "account/passport/XSLoginViewController.h"
#include "common/session/ConfigUtils.h"
#include "common/session/LoginInfo.h"
#include "common/session/SessionNotifications.h"
#include "common/session/StoredCredentials.h"
#include "common/session/UserDefaultsUtils.h"
#include "common/session/XSDataCenter.h"
#include "common/ui/NoNetworkViewController.h"
#include "platform/core/Localization.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Touches.h"
#include "platform/vendor/AnalyticsClient.h"
#include "services/messages/MessageModel.h"
#include "shell/app/BBLaunchAdMonitor.h"
#include "shell/home/ADView.h"
#include "services/qr/CodeScanScene.h"
#include "shell/home/HomeNotifications.h"
#include "common/session/SharedDataSuite.h"
#include "shell/home/menuView.h"
#include "shell/web/WebNotifications.h"
#include "tests/common/net/OperatorPlatformFixture.h"
#include "tests/shell/home/HomeTestSupport.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/TestEnvironment.h"

using testsupport::NotificationCounter;
using testsupport::OperatorPlatformTest;
using testsupport::topWebPage;

namespace {

// Operator platform paths the tests route: banner, pop-up ad, goods, client switches, sign-in and
// the SIM order query.
constexpr const char* kBannerPath = "/platform/index/1/0";
constexpr const char* kPopupPath = "/platform/index/5/0";
constexpr const char* kGoodsPath = "/platform/activity/cardinfo";
constexpr const char* kSwitchesPath = "/clientConfig/json/DicClient/1.json";
constexpr const char* kSignInPath = "/platform/base/identity/login";
constexpr const char* kSimPath = "/platform/card/user/query/byphone";

// A scan screen whose camera the test plays.
class FakeScanScene : public ui::ViewController, public CodeScanScene {
public:
    // Keeps the page's completion; nothing runs until detect plays a scan result.
    void comple(Completion completion) override { completion_ = std::move(completion); }
    // Passes the text, or nullopt for a scan with no result, to the completion stored by comple,
    // which must have been called first.
    void detect(const std::optional<std::string>& text) { completion_(text); }

private:
    Completion completion_;
};

// The home page on its own navigation stack at a 320-point-wide screen, with the operator platform
// on the loopback server.
class MainPageViewControllerTest : public OperatorPlatformTest {
protected:
    void SetUp() override {
        OperatorPlatformTest::SetUp();
        // The widths checked below follow from 320: grid items are 320 / 4 = 80 wide and quick-bar
        // items 320 / 3 wide.
        ui::Screen::mainScreen().setSize({320, 568});
        // Each reachability check reads the network field, so a test changes the network by
        // assigning to it.
        net::Reachability::shared().setProbe([this] { return network; });
        // Empty default replies let openSettled's waits finish in tests that route neither path
        // themselves.
        server.route("GET", kGoodsPath, json(R"({"code":0,"value":[]})"));
        server.route("GET", kSwitchesPath, json(R"({"code":0,"value":[]})"));
    }
    // The sign-in centre keeps what it runs after the sign-in past the sign-in screen's close: what
    // a test's home page asked for would run in the next test.
    void TearDown() override {
        // The probe reads this fixture's network, which goes with the test.
        net::Reachability::shared().setProbe({});
        XSDataCenter::getInstance().complete = nullptr;
        OperatorPlatformTest::TearDown();
    }

    void open() {
        home = std::make_shared<MainPageViewController>();
        stack = std::make_shared<ui::NavigationController>(home);
        // On show, as the home tab is: what its answers open, they open only for a screen on show.
        window->setRootViewController(stack);
    }
    // Every reply the page asked for at load has been handled.
    void openSettled(std::size_t goods = 0) {
        open();
        // Waits until both load requests have been asked once and the goods list is at its
        // expected size, for example 3 when the goods reply carries three cards.
        ASSERT_TRUE(waitFor([&] {
            return server.requestsFor(kGoodsPath).size() == 1 && server.requestsFor(kSwitchesPath).size() == 1 &&
                   home->goodShowView()->collectionViewDataArray().size() == goods;
        }));
        // Drains the main loop so work queued by those replies runs before the test acts.
        core::RunLoop::main().runUntilIdle();
    }

    // The item view of a shortcut, by its title.
    std::shared_ptr<menuView> shortcut(const std::string& title) { return testsupport::homeShortcut(*home, title); }
    void tapShortcut(const std::string& title) {
        auto item = shortcut(title);
        ASSERT_NE(item, nullptr) << title;
        // Sends the tap straight to the item's button, with no hit-testing.
        item->selectButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    }
    // Setting the phone and password is what the page treats as signed in; no request is made.
    static void signIn() {
        LoginInfo::sharedInstance().loginPhone = "13800000000";
        LoginInfo::sharedInstance().loginPassword = "secret";
    }
    std::shared_ptr<ui::AlertController> presentedAlert() const {
        // An alert may be presented by the stack at the window's root or by the home page itself;
        // the first alert found is returned.
        for (const auto& presenter : {window->rootViewController(), std::static_pointer_cast<ui::ViewController>(home)}) {
            if (auto alert = std::dynamic_pointer_cast<ui::AlertController>(presenter->presentedViewController())) return alert;
        }
        return nullptr;
    }
    static void tapAlertButton(ui::AlertController& alert, const std::string& title) {
        for (const auto& action : alert.actions()) {
            // Taps the first action with a matching title; a missing title fails the test without
            // stopping it.
            if (action->title == title) return alert.tapAction(action);
        }
        ADD_FAILURE() << "no button " << title;
    }

    // The passport sign-in screen presented over the home stack, or nothing.
    std::shared_ptr<XSLoginViewController> signInScreen() const {
        // The sign-in screen comes wrapped in a navigation controller presented by the stack.
        const auto presented = std::dynamic_pointer_cast<ui::NavigationController>(stack->presentedViewController());
        return presented ? std::dynamic_pointer_cast<XSLoginViewController>(presented->topViewController()) : nullptr;
    }
    // Closes the sign-in screen with its back button, as the subscriber would.
    void closeSignIn() {
        const auto screen = signInScreen();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(ui::Touches::tap(screen->backButton.lock()));
        // Runs the loop so the dismissal, and anything it triggers, finishes before the check.
        core::RunLoop::main().runUntilIdle();
        EXPECT_EQ(stack->presentedViewController(), nullptr);
    }

    net::NetworkStatus network = net::NetworkStatus::reachableViaWiFi;
    testsupport::SubscriberKept subscriber;
    testsupport::NewEntries events = testsupport::newAnalyticsEvents();
    std::shared_ptr<MainPageViewController> home;
    std::shared_ptr<ui::NavigationController> stack;
};

}  // namespace

TEST_F(MainPageViewControllerTest, ThePageIsLaidOutFromTheRepliesOfTheOperatorPlatform) {
    server.route("GET", kBannerPath,
                 json(R"({"code":0,"value":[{"iconUrl":"a.png","name":"甲","linkUrl":"http://x/a"},)"
                      R"({"iconUrl":"b.png","name":"乙","linkUrl":""}]})"));
    server.route("GET", kGoodsPath, json(R"({"code":0,"value":[{"cardName":"1"},{"cardName":"2"},{"cardName":"3"}]})"));
    server.route("GET", kSwitchesPath, json(R"({"code":"7","value":[{"cfuncName":"isBillShow"},{"cfuncName":"other"}]})"));
    ConfigUtils::sharedInstance().isBannerShow = true;
    openSettled(3);
    // Two banners make four pages: the topic view holds two pages more than it has banners.
    ASSERT_TRUE(waitFor([&] { return home->adjcTopic()->pages().size() == 4; }));

    const auto& pics = home->adjcTopic()->pics();
    // pics[1] holds the first banner, so the pictures list carries one entry ahead of the banners.
    EXPECT_EQ(pics[1]["pic"], "a.png");
    EXPECT_EQ(pics[1]["title"], "甲");
    EXPECT_EQ(pics[1]["isLoc"], false);
    EXPECT_EQ(pics[1]["linkUrl"], "http://x/a");
    // The page control counts the banners only.
    EXPECT_EQ(home->adPageControl()->numberOfPages(), 2);
    EXPECT_EQ(home->adjcTopic()->frame().height(), 150);

    // Quick bar under the banner, grid 8 points under the quick bar, goods 8 points under the grid.
    const auto bar = home->menuBottemView()->frame();
    const auto grid = home->menusBTView()->frame();
    const auto goods = home->goodShowView()->frame();
    // Traced: the bar at 150 with height 86 ends at 236; the grid at 236 + 8 = 244 with height 155
    // ends at 399; the goods start at 407.
    EXPECT_EQ(bar.y(), 150);
    EXPECT_EQ(bar.height(), 86);
    EXPECT_EQ(grid.y(), bar.maxY() + 8);
    EXPECT_EQ(grid.height(), 155);
    EXPECT_EQ(goods.y(), grid.maxY() + 8);
    EXPECT_EQ(goods.height(), 250);
    // Content height 407 + 260 = 667, ten points below the goods view's end at 657.
    EXPECT_EQ(home->contentScroll()->contentSize().height, goods.y() + 260);
    // 568 - 20 - 81 = 467 points.
    EXPECT_EQ(home->contentScroll()->frame().height(), 568 - 20 - 81);

    // Eight grid items of 80 x 77.5 and three quick-bar items a third wide.
    ASSERT_NE(shortcut("查账单"), nullptr);
    // Four 80-point columns in two rows of 77.5 make the grid's height of 155; this item starts
    // row two, and the forum item ends it at x 240.
    EXPECT_EQ(shortcut("查详单")->frame(), (ui::Rect{0, 77.5, 80, 77.5}));
    EXPECT_EQ(shortcut(core::Localization::localizedString("KZHOUKA_LUNTAN"))->frame(), (ui::Rect{240, 77.5, 80, 77.5}));
    // The third of three quick-bar items sits at 2 × 320 / 3 ≈ 213.33, so it is compared with a
    // tolerance.
    EXPECT_NEAR(shortcut("购买资费包")->frame().x(), 2 * 320.0 / 3, 1e-4);
    EXPECT_EQ(shortcut("话费余额")->menuID, 12u);

    // The switches named are turned on whatever the code; the others keep their values.
    EXPECT_TRUE(ConfigUtils::sharedInstance().isBillShow);
    // isBannerShow was set before opening and keeps its value.
    EXPECT_TRUE(ConfigUtils::sharedInstance().isBannerShow);
    EXPECT_FALSE(ConfigUtils::sharedInstance().isShowConsume);
}

TEST_F(MainPageViewControllerTest, AnEmptyBannerReplyKeepsThePagesAndARefusedOneChangesNothing) {
    int banner = 0;
    // Replies in order: two banners, an empty list, then a refused reply holding one banner.
    const std::vector<std::string> replies = {R"({"code":0,"value":[{"iconUrl":"a"},{"iconUrl":"b"}]})",
                                              R"({"code":0,"value":[]})", R"({"code":1,"value":[{"iconUrl":"c"}]})"};
    server.route("GET", kBannerPath, [&](const testsupport::ReceivedRequest&) { return json(replies.at(banner++)); });
    openSettled();
    ASSERT_TRUE(waitFor([&] { return home->adjcTopic()->pages().size() == 4; }));

    // A pull to refresh asks again at once and ends at once.
    home->refreshHeader()->beginRefreshing();
    EXPECT_FALSE(home->refreshHeader()->isRefreshing());
    ASSERT_TRUE(waitFor([&] { return home->adjcTopic()->pics().empty(); }));
    // The empty list clears the pictures and the page count, while the four pages stay.
    EXPECT_EQ(home->adPageControl()->numberOfPages(), 0);
    EXPECT_EQ(home->adjcTopic()->pages().size(), 4u);
    // The refresh asks for the goods again too, making the second goods request.
    ASSERT_TRUE(waitFor([&] { return server.requestsFor(kGoodsPath).size() == 2; }));
    home->viewWillDisappear(false);
    home->viewDidAppear(false);
    // With no pictures, appearing again leaves the page timer stopped.
    EXPECT_FALSE(home->adjcTopic()->isTimerRunning());

    // Asks again and gets the refused reply; the extra 0.05 s lets its handler run, and the
    // pictures stay empty.
    home->initJCTopic();
    ASSERT_TRUE(waitFor([&] { return banner == 3; }));
    core::RunLoop::main().runFor(0.05);
    EXPECT_TRUE(home->adjcTopic()->pics().empty());
}

TEST_F(MainPageViewControllerTest, AcceptedCredentialsReachTheCompanionSuiteAndTheKeychainOnly) {
    // Code 0 with card type 4, so the card switches for type 4 are asked for, and that path is
    // routed.
    server.route("POST", kSignInPath,
                 json(R"({"code":0,"value":{"phone":"13800000000","userId":7,"identity":"t","cardType":"4","source":"2"}})"));
    server.route("GET", "/clientConfig/json/cardFunction/4.json", json(R"({"code":0,"value":{}})"));
    openSettled();
    NotificationCounter succeeded(notifications::vxcLoginSucceeded);
    // The sign-in starts from the passport notification's user info, not from a screen.
    core::NotificationCenter::defaultCenter().post(notifications::passportSignedIn, nullptr,
                                                   {{"username", "alice"}, {"password", "p&ss"}});
    ASSERT_TRUE(waitFor([&] { return succeeded.count == 1; }));

    EXPECT_EQ(home->userName, "alice");
    const auto suite = SharedDataSuite::suite();
    ASSERT_NE(suite, nullptr);
    EXPECT_EQ(suite->stringForKey(SharedDataSuite::kUserNameKey), "alice");
    // The password is not under the suite's own key, yet SharedDataSuite::password() still returns
    // it.
    EXPECT_FALSE(suite->objectForKey(SharedDataSuite::kPasswordKey).has_value());
    EXPECT_EQ(SharedDataSuite::password(), "p&ss");
    EXPECT_EQ(StoredCredentials::userName(), "alice");
}

TEST_F(MainPageViewControllerTest, ARefusedSignInWritesNothingAndSignsOut) {
    server.route("POST", kSignInPath, json(R"({"code":2,"msg":"密码错误"})"));
    openSettled();
    // Old credentials are stored first, to show that a refused sign-in clears them.
    ASSERT_TRUE(StoredCredentials::store("alice", "old"));
    LoginInfo::sharedInstance().loginPhone = "13800000000";
    NotificationCounter logout(notifications::logout);
    core::NotificationCenter::defaultCenter().post(notifications::passportSignedIn, nullptr,
                                                   {{"username", "alice"}, {"password", "wrong"}});
    // Code 2 refuses the sign-in, which posts logout.
    ASSERT_TRUE(waitFor([&] { return logout.count == 1; }));
    core::RunLoop::main().runUntilIdle();

    // Signing out empties the phone and drops the name and password from both the suite and the
    // stored credentials.
    EXPECT_EQ(LoginInfo::sharedInstance().loginPhone, "");
    EXPECT_FALSE(SharedDataSuite::suite()->objectForKey(SharedDataSuite::kUserNameKey).has_value());
    EXPECT_FALSE(SharedDataSuite::password().has_value());
    EXPECT_FALSE(StoredCredentials::password().has_value());
    EXPECT_FALSE(StoredCredentials::userName().has_value());
}

// The operator platform stopped: every request is refused before any reply.
class MainPageOfflineTest : public MainPageViewControllerTest {
protected:
    // Every request fails before any reply comes.
    core::Value moreSettings() const override { return testsupport::closedOperatorPlatform(); }
};

TEST_F(MainPageOfflineTest, AnAutomaticSignInWithoutAReplyKeepsTheStoredCredentials) {
    ASSERT_TRUE(StoredCredentials::store("alice", "secret"));
    // Opened without settling, since the load requests never get a reply here and openSettled
    // would time out.
    open();
    NotificationCounter failed(notifications::loginFailed);
    NotificationCounter logout(notifications::logout);
    core::NotificationCenter::defaultCenter().post(notifications::passportSignedIn, nullptr,
                                                   {{"username", "alice"}, {"password", "secret"}});
    // A sign-in with no reply ends in loginFailed and a timeout toast, but not in logout.
    ASSERT_TRUE(waitFor([&] { return failed.count == 1; }));
    core::RunLoop::main().runUntilIdle();

    const auto shown = toasts();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "网络超时，请稍后再试"), shown.end());
    EXPECT_EQ(logout.count, 0);
    EXPECT_EQ(StoredCredentials::userName(), "alice");
    EXPECT_EQ(StoredCredentials::password(), "secret");
}

TEST_F(MainPageViewControllerTest, MissingCredentialsAskForThemAndSendNothing) {
    openSettled();
    // Empty name, missing password, a number for the name, and no fields at all: each is turned
    // down on the device with one toast.
    const std::vector<core::Value> cases = {
        {{"username", ""}, {"password", "p"}},
        {{"username", "alice"}},
        {{"username", 5}, {"password", "p"}},
        core::Value::object(),
    };
    for (const auto& userInfo : cases) {
        core::NotificationCenter::defaultCenter().post(notifications::passportSignedIn, nullptr, userInfo);
    }
    EXPECT_EQ(toasts().size(), cases.size());
    EXPECT_EQ(toasts().front(), core::Localization::localizedString("KTOAST_INPUT_ACCOUNT"));
    // userName follows the last post's username even though nothing is sent; the empty object
    // leaves it unset.
    EXPECT_EQ(home->userName, std::nullopt);
    core::NotificationCenter::defaultCenter().post(notifications::passportSignedIn, nullptr,
                                                   {{"username", ""}, {"password", "p"}});
    // An empty name is kept as the empty string.
    EXPECT_EQ(home->userName, "");
    // 0.05 s gives any sign-in request time to reach the server before checking that none did.
    core::RunLoop::main().runFor(0.05);
    EXPECT_TRUE(server.requestsFor(kSignInPath).empty());
}

TEST_F(MainPageViewControllerTest, TheBadgeShowsTheNumberOfUnreadMessages) {
    openSettled();
    home->viewWillAppear(false);
    // With no unread messages, the badge is hidden.
    EXPECT_TRUE(home->unreadLabel()->isHidden());

    for (int i = 0; i < 5; ++i) {
        core::Value message = {{"title", "t"}, {"message", "m"}};
        MessageModel::sharedInstance().saveNanoObject(message);
    }
    // The count notification reads the message store, so five unread messages show as 5.
    core::NotificationCenter::defaultCenter().post(notifications::unreadMessageCount);
    EXPECT_FALSE(home->unreadLabel()->isHidden());
    EXPECT_EQ(home->unreadLabel()->text(), "5");

    // With everything read the notification leaves the badge; the next appearance hides it.
    MessageModel::sharedInstance().AllMessageRead();
    core::NotificationCenter::defaultCenter().post(notifications::unreadMessageCount);
    // A count of zero leaves the badge as it was; only viewWillAppear hides it.
    EXPECT_EQ(home->unreadLabel()->text(), "5");
    home->viewWillAppear(false);
    EXPECT_TRUE(home->unreadLabel()->isHidden());
}

TEST_F(MainPageViewControllerTest, ThePopUpAdShowsForThreeSecondsAndOpensItsPage) {
    int asked = 0;
    server.route("GET", "/ad.png", testsupport::pngReply());
    server.route("GET", kPopupPath, [&](const testsupport::ReceivedRequest&) {
        ++asked;
        // The first ad reply is empty; later ones carry one ad.
        if (asked == 1) return json(R"({"code":0,"value":[]})");
        return json(R"({"code":0,"value":[{"iconUrl":")" + server.url("/ad.png") + R"(","linkUrl":")" +
                    server.url("/promo.html") + R"("}]})");
    });
    openSettled();
    auto& center = core::NotificationCenter::defaultCenter();

    // Each time the launch ad is closed, the page asks for the pop-up ad.
    center.post(BBLaunchAdMonitor::kRemoveNotification);
    ASSERT_TRUE(waitFor([&] { return asked == 1; }));
    core::RunLoop::main().runFor(0.05);
    EXPECT_EQ(ui::PopupPresenter::presentedPopup(*home), nullptr);

    center.post(BBLaunchAdMonitor::kRemoveNotification);
    ASSERT_TRUE(waitFor([&] { return ui::PopupPresenter::presentedPopup(*home) != nullptr; }));
    // The pop-up closes itself once kPopupSeconds pass on the test clock.
    testsupport::manualClock().advance(MainPageViewController::kPopupSeconds);
    EXPECT_EQ(ui::PopupPresenter::presentedPopup(*home), nullptr);

    center.post(BBLaunchAdMonitor::kRemoveNotification);
    ASSERT_TRUE(waitFor([&] { return ui::PopupPresenter::presentedPopup(*home) != nullptr; }));
    auto popup = std::dynamic_pointer_cast<ADView>(ui::PopupPresenter::presentedPopup(*home));
    ASSERT_NE(popup, nullptr);
    // The pop-up spans the 320-point screen.
    EXPECT_EQ(popup->frame().width(), 320);
    // Tapping the ad closes it and pushes its link in a web page with an empty title.
    popup->btn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(ui::PopupPresenter::presentedPopup(*home), nullptr);
    const auto page = topWebPage(*stack);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->requestURLString, server.url("/promo.html"));
    EXPECT_EQ(page->title(), "");
    EXPECT_TRUE(page->hidesBottomBarWhenPushed);
}

TEST_F(MainPageViewControllerTest, TheLaunchAdPageOpensOnlyWithAnAddress) {
    openSettled();
    // Without a saved url value, nothing is pushed.
    core::NotificationCenter::defaultCenter().post(BBLaunchAdMonitor::kShowDetailNotification);
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    // The launch ad's address is read from the url value.
    UserDefaultsUtils::saveValue("http://127.0.0.1:1/launch.html", "url");
    core::NotificationCenter::defaultCenter().post(BBLaunchAdMonitor::kShowDetailNotification);
    ASSERT_NE(topWebPage(*stack), nullptr);
    EXPECT_EQ(topWebPage(*stack)->requestURLString, "http://127.0.0.1:1/launch.html");

    // The gesture-lock callback has no address either: it opens nothing.
    stack->popToRootViewControllerAnimated(false);
    home->inputGestureFinished();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

TEST_F(MainPageViewControllerTest, AShortcutThatNeedsSignInWaitsForIt) {
    openSettled();
    // Not signed in, the shortcut presents the sign-in screen and leaves the stack alone.
    tapShortcut("查账单");
    ASSERT_NE(signInScreen(), nullptr);
    EXPECT_EQ(signInScreen()->naviTitle(), "袋鼬移动");
    // The sign-in centre is given the game id and the stack to present over, and the shortcut's
    // action waits in it.
    EXPECT_EQ(XSDataCenter::getInstance().gameId, "37");
    EXPECT_EQ(XSDataCenter::getInstance().viewController.lock(), stack);
    EXPECT_EQ(stack->viewControllers().size(), 1u);

    // The sign-in screen closed without a sign-in: nothing opens.
    closeSignIn();
    EXPECT_EQ(stack->viewControllers().size(), 1u);

    // Signed in by the time the screen has closed: the shortcut opens.
    tapShortcut("查账单");
    // Signed in before closing, the kept action runs on close and pushes the bill page.
    signIn();
    closeSignIn();
    ASSERT_NE(topWebPage(*stack), nullptr);
    EXPECT_EQ(topWebPage(*stack)->title(), "查账单");
    EXPECT_EQ(topWebPage(*stack)->requestURLString, server.url("/mobile/querybill.html"));
    EXPECT_TRUE(topWebPage(*stack)->hidesBottomBarWhenPushed);

    // Signed in, the next tap opens at once.
    stack->popToRootViewControllerAnimated(false);
    // Another shortcut that needs sign-in, tapped while signed in, pushes its page with no sign-in
    // screen.
    tapShortcut("购买资费包");
    EXPECT_EQ(signInScreen(), nullptr);
    EXPECT_EQ(topWebPage(*stack)->requestURLString, server.url("/mobile/pack_buy.html"));
}

TEST_F(MainPageViewControllerTest, ShortcutsWithoutSignInOpenAtOnce) {
    openSettled();
    // Recharge needs no sign-in.
    tapShortcut("快速充值");
    ASSERT_NE(topWebPage(*stack), nullptr);
    EXPECT_EQ(topWebPage(*stack)->requestURLString, server.url("/mcharge/qcharge.html"));

    // The forum signs on with the operator user as it is: nobody signed in yet.
    stack->popToRootViewControllerAnimated(false);
    tapShortcut(core::Localization::localizedString("KZHOUKA_LUNTAN"));
    EXPECT_EQ(stack->presentedViewController(), nullptr);
    // With nobody signed in, the mobile, userId and identity fields are empty and source is 0.
    EXPECT_EQ(topWebPage(*stack)->requestURLString,
              "https://bbs.vorndal.example/plugin.php?id=quoll_passport:sso&action=store&mobile=&userId=&identity="
              "&&source=0&redirect_to=https://bbs.vorndal.example/forum-48-1.html");
}

TEST_F(MainPageViewControllerTest, TheBalanceShortcutPushesTheBalanceScreenWithoutARequest) {
    // The balance scene is taken from the storyboard, registered here with the title checked
    // below.
    ui::Storyboard::registerScene("Account", "BalanceScene", [] {
        auto scene = std::make_shared<ui::ViewController>();
        scene->setTitle("话费余额");
        return scene;
    });
    openSettled();
    signIn();
    const auto before = server.requestCount();
    tapShortcut("话费余额");
    EXPECT_EQ(stack->topViewController()->title(), "话费余额");
    EXPECT_TRUE(stack->topViewController()->hidesBottomBarWhenPushed);
    // The request count is unchanged, so the balance screen opens without any request.
    EXPECT_EQ(server.requestCount(), before);
}

TEST_F(MainPageViewControllerTest, TheSimChangePageDependsOnTheQueryReply) {
    openSettled();
    const std::string first = server.url("/mobile/sim_re_1.html");
    const struct {
        std::optional<std::string> reply;
        std::string page;
    } cases[] = {
        {R"({"code":0,"value":{"isAllow":false,"orderId":"X9"}})", server.url("/mobile/sim_re_back.html?orderNo=X9&personal=1")},
        {R"({"code":0,"value":{"isAllow":"0","orderId":12}})", server.url("/mobile/sim_re_back.html?orderNo=12&personal=1")},
        {R"({"code":0,"value":{"isAllow":true,"orderId":"X9"}})", first},
        {R"({"code":3,"value":{"isAllow":false,"orderId":"X9"}})", first},
        {R"({"code":0,"value":"none"})", first},
        {R"({"code":0,"value":{"isAllow":false}})", server.url("/mobile/sim_re_back.html?orderNo=&personal=1")},
    };
    // Traced through simChangePage: code 0, an object value and isAllow false or "0" give the back
    // page, with orderId (string or number) as orderNo. isAllow true, a nonzero code, or a value
    // that is not an object gives the first page. A missing orderId leaves orderNo empty.
    for (const auto& c : cases) {
        EXPECT_EQ(MainPageViewController::simChangePage(core::parseJson(*c.reply)), c.page) << *c.reply;
    }

    signIn();
    server.route("GET", kSimPath, json(R"({"code":0,"value":{"isAllow":false,"orderId":"X9"}})"));
    tapShortcut("补换卡");
    // The indicator covers the page while the query is out.
    EXPECT_TRUE(indicatorShown());
    ASSERT_TRUE(waitFor([&] { return topWebPage(*stack) != nullptr; }));
    EXPECT_EQ(topWebPage(*stack)->title(), "补换卡");
    EXPECT_EQ(topWebPage(*stack)->requestURLString, cases[0].page);
    // One analytics event, for the opened SIM page.
    EXPECT_EQ(events(), std::vector<std::string>{"buhuanka"});
}

TEST_F(MainPageViewControllerTest, ASimChangeQueryWithoutAReplyOpensNothing) {
    openSettled();
    signIn();
    // Status 500 with an empty body: the indicator goes away and nothing opens.
    server.route("GET", kSimPath, json("", 500));
    tapShortcut("补换卡");
    ASSERT_TRUE(waitFor([&] { return !indicatorShown(); }));
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_TRUE(events().empty());
}

// The home page goes off screen before the query's reply: its indicator goes with it, and the
// reply opens nothing, neither over the screen on show nor when the home page is back.
TEST_F(MainPageViewControllerTest, ASimChangeQueryLeftBeforeItsReplyTakesItsIndicatorAndItsPageAlong) {
    openSettled();
    window->setRootViewController(stack);
    signIn();
    // The reply is held until releaseAndWaitForTheAnswer lets it go.
    server.route("GET", kSimPath, json(R"({"code":0,"value":{"isAllow":false,"orderId":"X9"}})").held());
    tapShortcut("补换卡");
    const auto other = std::make_shared<ui::ViewController>();
    // Leaving by a push takes the indicator off the screen.
    EXPECT_TRUE(leavingTakesTheIndicatorAlong([&] { stack->pushViewController(other, false); }));

    ASSERT_TRUE(releaseAndWaitForTheAnswer());
    // The reply pushed nothing over the other screen.
    EXPECT_EQ(stack->topViewController(), other);
    stack->popViewControllerAnimated(false);
    core::RunLoop::main().runUntilIdle();
    // Back on the home page, no page has opened and no indicator or event is left.
    EXPECT_EQ(stack->topViewController(), home);
    EXPECT_FALSE(indicatorShown());
    EXPECT_TRUE(events().empty());
}

TEST_F(MainPageViewControllerTest, OnlyAScannedHttpAddressOpensAPage) {
    std::shared_ptr<FakeScanScene> scanner;
    // The scene factory makes a new scanner on each press and keeps it for the test to play.
    ui::Storyboard::registerScene("QRCodeScene", "QRCodeScene", [&scanner] {
        scanner = std::make_shared<FakeScanScene>();
        return scanner;
    });
    openSettled();
    const struct {
        std::optional<std::string> text;
        bool opens;
    } cases[] = {{"http://127.0.0.1:1/q", true}, {"https://127.0.0.1:1/q", false}, {"abc", false}, {std::nullopt, false}};
    for (const auto& c : cases) {
        home->qrCodeBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        ASSERT_EQ(stack->topViewController(), scanner);
        EXPECT_TRUE(scanner->hidesBottomBarWhenPushed);
        // Every detection takes the scanner off the stack, so each press pushes a fresh one.
        scanner->detect(c.text);
        if (c.opens) {
            ASSERT_EQ(stack->viewControllers().size(), 2u);
            EXPECT_EQ(topWebPage(*stack)->requestURLString, c.text);
            EXPECT_EQ(topWebPage(*stack)->title(), "");
            stack->popToRootViewControllerAnimated(false);
        } else {
            EXPECT_EQ(stack->viewControllers().size(), 1u) << c.text.value_or("nothing");
        }
    }
}

TEST_F(MainPageViewControllerTest, TheReviewPromptShowsOncePerVersion) {
    std::vector<std::string> feedbackOpened;
    ui::Storyboard::registerScene("SettingScene", "FDScene", [] { return std::make_shared<ui::ViewController>(); });
    openSettled();
    auto& center = core::NotificationCenter::defaultCenter();
    const struct {
        const char* button;
        std::size_t opened;
    } answers[] = {{"改天再说", 0}, {"五星好评", 1}, {"不，我要吐槽", 0}};
    for (const auto& answer : answers) {
        // Each answer is given for a version of its own.
        UserDefaultsUtils::saveValue(core::Value(), "1.0.0");
        const auto openedBefore = ui::Application::sharedApplication().openedURLs().size();
        // A successful charge brings up the prompt while this version has no mark.
        center.post(notifications::chargeSucceeded);
        auto alert = presentedAlert();
        ASSERT_NE(alert, nullptr) << answer.button;
        EXPECT_EQ(alert->message(), "程序员日夜奋战，只为您提供更好的服务\n\n亲，求五星好评哦！\n");
        ASSERT_EQ(alert->actions().size(), 3u);
        tapAlertButton(*alert, answer.button);
        EXPECT_EQ(presentedAlert(), nullptr);
        // Any answer marks the version with "1", so the next charge shows nothing.
        EXPECT_EQ(UserDefaultsUtils::valueWithKey("1.0.0"), core::Value("1"));
        EXPECT_EQ(ui::Application::sharedApplication().openedURLs().size(), openedBefore + answer.opened);

        center.post(notifications::chargeSucceeded);
        EXPECT_EQ(presentedAlert(), nullptr);
    }
    // The address opened by the second answer.
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs().back(),
              "https://itunes.apple.com/cn/app/id1000000001?l=zh&ls=1&mt=8");
    // The third answer pushed the feedback scene, which stays on the stack and hides the bottom
    // bar.
    EXPECT_EQ(stack->viewControllers().size(), 2u);
    EXPECT_TRUE(stack->topViewController()->hidesBottomBarWhenPushed);
}

TEST_F(MainPageViewControllerTest, TheHotlineDialsOncePerCallAndCancelDialsNothing) {
    openSettled();
    const auto opened = testsupport::newOpenedURLs();
    // The phone button offers an action sheet; cancelling it dials nothing.
    home->phoneButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    auto sheet = presentedAlert();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->preferredStyle(), ui::AlertController::Style::ActionSheet);
    tapAlertButton(*sheet, "取消");
    EXPECT_TRUE(opened().empty());

    home->phoneButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    tapAlertButton(*presentedAlert(), "呼叫客服：4008105050");
    EXPECT_EQ(opened(), std::vector<std::string>{"tel://4008105050"});
    // Each press of the phone button logs one event, whether cancelled or not.
    EXPECT_EQ(events(), (std::vector<std::string>{"kefurexian", "kefurexian"}));

    // The quick bar's hotline item: an alert whose second button dials.
    home->extracted_method1(14, {{"MID", "14"}, {"MTitle", "热线"}});
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    auto alert = ui::AlertView::visibleAlerts().front();
    EXPECT_EQ(alert->message, "24小时客服热线：4008105050");
    // Its second button, at index 1, dials the same number again.
    alert->tapButtonAtIndex(1);
    EXPECT_EQ(opened(), (std::vector<std::string>{"tel://4008105050", "tel://4008105050"}));
}

TEST_F(MainPageViewControllerTest, TheNoNetworkBarFollowsTheNetwork) {
    openSettled();
    // Each kCheckInterval on the test clock runs the probe once; WiFi keeps the bar hidden.
    testsupport::manualClock().advance(net::Reachability::kCheckInterval);
    EXPECT_TRUE(home->noNetworkView()->isHidden());
    network = net::NetworkStatus::notReachable;
    testsupport::manualClock().advance(net::Reachability::kCheckInterval);
    EXPECT_FALSE(home->noNetworkView()->isHidden());
    // A mobile network counts as reachable and hides the bar again.
    network = net::NetworkStatus::reachableViaWWAN;
    testsupport::manualClock().advance(net::Reachability::kCheckInterval);
    EXPECT_TRUE(home->noNetworkView()->isHidden());
}

TEST_F(MainPageViewControllerTest, TheDefaultHeadGoesOnThePersonButtonNeverOnTheScanButton) {
    openSettled();
    auto& model = home->mainpageVM();
    ASSERT_NE(model.personButton(), nullptr);
    ASSERT_NE(model.personButton(), home->qrCodeBtn());

    // Signed out after a sign-in: the phone is empty, not absent, and the button keeps its look.
    LoginInfo::sharedInstance().loginPhone = std::string();
    model.freshUI();
    // An empty phone leaves the person button without an image.
    EXPECT_EQ(model.personButton()->imageForState(ui::ControlStateNormal), nullptr);

    LoginInfo::sharedInstance().loginPhone.reset();
    model.freshUI();
    // An absent phone puts the default head on the person button, while the scan button keeps only
    // its background image.
    EXPECT_EQ(model.personButton()->imageForState(ui::ControlStateNormal), ui::Image::imageNamed("defaultHead"));
    EXPECT_EQ(home->qrCodeBtn()->imageForState(ui::ControlStateNormal), nullptr);
    EXPECT_EQ(home->qrCodeBtn()->backgroundImageForState(ui::ControlStateNormal), ui::Image::imageNamed("扫一扫"));
}

TEST_F(MainPageViewControllerTest, ShowingThePageSignedInReloadsTheCardSwitches) {
    server.route("GET", "/clientConfig/json/cardFunction/4.json", json(R"({"code":0,"value":{"x":"1"}})"));
    openSettled();
    signIn();
    // Signed in with card type 4, so appearing asks for the type 4 card switches.
    LoginInfo::sharedInstance().cardType = "4";
    home->viewWillAppear(false);
    ASSERT_TRUE(waitFor([&] { return server.requestsFor("/clientConfig/json/cardFunction/4.json").size() == 1; }));
    // The reply fills the switches; the test ends only once it has arrived.
    ASSERT_TRUE(waitFor([&] { return !LoginInfo::sharedInstance().onlineConfigDict.empty(); }));
}

TEST_F(MainPageViewControllerTest, HeaderAndNoNetworkButtonsPushTheirScreens) {
    for (const char* name : {"MessageScene", "SettingScene"}) {
        ui::Storyboard::registerScene(name, name, [name] {
            auto scene = std::make_shared<ui::ViewController>();
            scene->setTitle(name);
            return scene;
        });
    }
    openSettled();
    const auto pressed = [&](const std::shared_ptr<ui::Control>& control) {
        // Each press starts from the home page alone on the stack.
        stack->popToRootViewControllerAnimated(false);
        control->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        return stack->topViewController();
    };

    const auto messages = pressed(home->messageButton());
    EXPECT_EQ(messages->title(), "MessageScene");
    EXPECT_TRUE(messages->hidesBottomBarWhenPushed);

    // The person button is placed nowhere on the page, but its tap still opens the settings.
    const auto settings = pressed(home->mainpageVM().personButton());
    EXPECT_EQ(settings->title(), "SettingScene");
    // Unlike the message screen, the settings screen keeps the bottom bar.
    EXPECT_FALSE(settings->hidesBottomBarWhenPushed);

    // The no-network view's first subview is the control that covers it.
    const auto cover = std::dynamic_pointer_cast<ui::Control>(home->noNetworkView()->subviews().front());
    ASSERT_NE(cover, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<NoNetworkViewController>(pressed(cover)), nullptr);
}
