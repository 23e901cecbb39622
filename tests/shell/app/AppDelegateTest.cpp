/*
 * Drives the application delegate the way the system would and checks what it sets up and how it
 * answers. Most tests launch it through the app fixture, then deliver pushes, URLs, shortcuts and
 * background or active changes through the shared Application. They then look at the tab
 * controller, the vendor clients the delegate configures and the values it writes to the defaults.
 * A fake server answers the advertisement, store lookup and web page requests, and a manual clock
 * moves timed steps on by exact amounts. Several records belong to the process rather than the
 * test, so those tests compare against a count taken first.
 */
#include "shell/app/AppDelegate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "account/passport/XSLoginViewController.h"
#include "common/session/CurrentSession.h"
#include "common/session/LoginInfo.h"
#include "common/session/UserDefaultsUtils.h"
#include "common/session/Utils.h"
#include "common/session/XSDataCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/DeviceInfo.h"
#include "platform/net/CookieStore.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"
#include "platform/vendor/ActivityViewController.h"
#include "platform/vendor/AlipaySDK.h"
#include "platform/vendor/AnalyticsClient.h"
#include "platform/vendor/HotPatchClient.h"
#include "platform/vendor/PushClient.h"
#include "platform/vendor/ShareClient.h"
#include "platform/web/WebView.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/VxComPlatform.h"
#include "sdk/pay/payOrderViewController.h"
#include "services/messages/MessageModel.h"
#include "shell/app/BBLaunchAdMonitor.h"
#include "shell/app/CustomNavigationController.h"
#include "shell/web/AdWebViewController.h"
#include "shell/web/WebBridge.h"
#include "tests/shell/app/AppFixture.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TestEnvironment.h"

using testsupport::AppTest;
using testsupport::manualClock;
using testsupport::NotificationCounter;

namespace {

// Reads the bundled button picture as raw bytes, so the fake server can answer the advertisement's
// picture address with real PNG data; an unreadable file gives an empty body.
std::string picture() {
    std::ifstream file(std::filesystem::path(VORNDAL_RESOURCES_DIR) / "images" / "btnBuyNormal.png", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A push's user info with the alert under "aps", plus a title, a fixed body and an old date. The
// push test checks that the stored message keeps the title and body, gets a new date and loses
// "aps".
core::Value payload(const std::string& title) {
    return {{"aps", {{"alert", title}}}, {"title", title}, {"message", "正文"}, {"date", "1999-01-01 00:00:00"}};
}

// Delivers a push as the system does and answers what the app told the fetch completion.
std::optional<ui::BackgroundFetchResult> push(const core::Value& userInfo) {
    // Stays empty unless the app calls the completion before deliverRemoteNotification returns, so
    // an empty answer tells a missing call apart from any fetch result.
    std::optional<ui::BackgroundFetchResult> result;
    ui::Application::sharedApplication().deliverRemoteNotification(userInfo, [&](ui::BackgroundFetchResult r) { result = r; });
    return result;
}

}  // namespace

// Adds nothing to the app fixture; it only gives the tests below their suite name.
class AppDelegateTest : public AppTest {};

TEST_F(AppDelegateTest, LaunchSetsUpEveryClientAndTheTabsThenShowsTheWindowBeforeTheAdvertisementArrives) {
    auto& application = ui::Application::sharedApplication();
    // A badge of 5 and one pending local notification are set before launch, so the checks further
    // down can see that launch clears both.
    application.applicationIconBadgeNumber = 5;
    application.scheduleLocalNotification({});
    // The advertisement query answers success with a numeric code and one entry whose icon points
    // at the picture route below.
    server.route("GET", "/platform/index/4/0", json(R"({"code":0,"value":[{"iconUrl":")" + server.url("/ad.png") + R"("}]})"));
    server.route("GET", "/ad.png", testsupport::ScriptedReply{}.withBody(picture()).withContentType("image/png"));

    // Returns before the advertisement reply has arrived, so the state checked below is what the
    // window shows first.
    ASSERT_TRUE(launchWithoutWaiting());

    const auto& settings = core::Settings::shared();
    EXPECT_TRUE(app->window()->isKeyWindow());
    EXPECT_EQ(app->window()->rootViewController(), app->tb());
    const auto agent = core::UserDefaults::standard().stringForKey("UserAgent");
    ASSERT_TRUE(agent);
    // The agent must end in the app's suffix and be longer than it, so the suffix is added to an
    // agent that already had text before it.
    EXPECT_TRUE(agent->ends_with(" VorndalIOS 1.9")) << *agent;
    EXPECT_GT(agent->size(), std::string(" VorndalIOS 1.9").size());
    EXPECT_FALSE(XSDataCenter::getInstance().isDebug());

    const auto& pushClient = vendor::PushClient::shared();
    EXPECT_TRUE(pushClient.isRegistered());
    EXPECT_EQ(pushClient.notificationTypes(), 0u);
    EXPECT_TRUE(pushClient.isConnected());
    EXPECT_EQ(vendor::HotPatchClient::shared().appKey(), settings.text("hotPatch.appKey"));
    EXPECT_TRUE(vendor::HotPatchClient::shared().runAfterFetchRequested());
    // The badge of 5 and the notification scheduled before launch are both gone.
    EXPECT_EQ(application.applicationIconBadgeNumber, 0);
    EXPECT_TRUE(application.scheduledLocalNotifications().empty());

    const auto& analytics = vendor::AnalyticsClient::shared();
    EXPECT_EQ(analytics.appKey(), settings.text("analytics.appKey"));
    EXPECT_EQ(analytics.reportPolicy(), 1);
    EXPECT_EQ(analytics.channelId(), std::nullopt);
    EXPECT_EQ(analytics.appVersion(), "1.9");
    EXPECT_FALSE(analytics.crashReportEnabled());
    const auto& share = vendor::ShareClient::shared();
    EXPECT_EQ(share.appKey(), settings.text("analytics.appKey"));
    // Both share providers must exist before their fields are read below.
    ASSERT_TRUE(share.weChat() && share.qq());
    EXPECT_EQ(share.weChat()->appId, settings.text("share.weChat.appId"));
    EXPECT_EQ(share.weChat()->secret, settings.text("share.weChat.appSecret"));
    // The second provider's secret is the value of the setting named share.qq.appKey, not of a
    // setting called secret.
    EXPECT_EQ(share.qq()->secret, settings.text("share.qq.appKey"));
    EXPECT_EQ(share.qq()->url, settings.text("share.url"));
    EXPECT_TRUE(share.qqThroughWebView());

    const auto& tabs = app->tb()->viewControllers();
    // Three tabs in order: the home navigation, then the two navigation controllers the delegate
    // keeps as nav1 and nav2.
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[0], app->navigationController());
    EXPECT_EQ(tabs[1], app->nav1());
    EXPECT_EQ(tabs[2], app->nav2());
    EXPECT_EQ(app->navigationController()->topViewController()->storyboardIdentifier(), "MainPageViewController");
    EXPECT_EQ(app->nav1()->topViewController()->storyboardIdentifier(), "ServiceScene");
    EXPECT_EQ(app->nav2()->topViewController()->storyboardIdentifier(), "AccountScene");
    // Each title also names the tab's pictures: the first tab must have images named 首页_normal and
    // 首页_selected.
    const char* titles[] = {"首页", "服务", "我的"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs[i]->tabBarItem()->title, titles[i]);
        ASSERT_TRUE(tabs[i]->tabBarItem()->image) << titles[i];
        EXPECT_EQ(tabs[i]->tabBarItem()->image->name(), std::string(titles[i]) + "_normal");
        EXPECT_EQ(tabs[i]->tabBarItem()->selectedImage->name(), std::string(titles[i]) + "_selected");
    }
    // No top tab controller is set yet, and launch has written FirstLaunch as true.
    EXPECT_FALSE(app->topTabVC());
    EXPECT_TRUE(core::UserDefaults::standard().boolForKey("FirstLaunch"));
    const KVRPUserInfo& sdkUser = KVRPToolConstants::getInstance().userInfo;
    // Launch fills the SDK's shared user info with these fixed values.
    EXPECT_EQ(sdkUser.appid, "36");
    EXPECT_EQ(sdkUser.channel, "1");
    EXPECT_EQ(sdkUser.appchannel, "1");
    EXPECT_EQ(sdkUser.platformid, "998");
    EXPECT_EQ(sdkUser.platformversion, "1.0.0");
    // The first start of this version shows the guide; nothing has answered the query yet.
    ASSERT_TRUE(app->guideScrollerView());
    // The guide is added to the tab controller's view, not to the window, and no advertisement
    // container exists yet.
    EXPECT_EQ(app->guideScrollerView()->superview(), app->tb()->view());
    EXPECT_FALSE(BBLaunchAdMonitor::defaultMonitor().container());

    // No picture has loaded before, so this start shows no advertisement; the load it starts
    // decides the next start.
    ASSERT_TRUE(waitFor([] { return UserDefaultsUtils::valueWithKey("SUCCESS").has_value(); }));
    EXPECT_TRUE(UserDefaultsUtils::boolValueWithKey("SUCCESS"));
    EXPECT_FALSE(BBLaunchAdMonitor::defaultMonitor().container());
    // Exactly one advertisement query for this launch.
    ASSERT_EQ(server.requestsFor("/platform/index/4/0").size(), 1u);
}

TEST_F(AppDelegateTest, AnAdvertisementAfterAGoodLoadLiesOverTheGuideAndGoesAfterThreeSeconds) {
    // A good load recorded by an earlier start is what lets this launch show the advertisement.
    UserDefaultsUtils::saveBoolValue(true, "SUCCESS");
    // Here the code is the string "0", which counts as success just as the number does.
    server.route("GET", "/platform/index/4/0", json(R"({"code":"0","value":[{"iconUrl":")" + server.url("/ad.png") + R"("}]})"));
    server.route("GET", "/ad.png", testsupport::ScriptedReply{}.withBody(picture()).withContentType("image/png"));
    NotificationCounter removed(BBLaunchAdMonitor::kRemoveNotification);
    ASSERT_TRUE(launch());

    auto& monitor = BBLaunchAdMonitor::defaultMonitor();
    ASSERT_TRUE(waitFor([&] { return monitor.container() != nullptr; }));
    const auto& layers = app->tb()->view()->subviews();
    // The container is the last, topmost subview of the tab view, and the guide stays beneath it.
    EXPECT_EQ(layers.back(), monitor.container());
    EXPECT_NE(std::find(layers.begin(), layers.end(), app->guideScrollerView()), layers.end());

    // At exactly three seconds nothing has been removed. The removal notice arrives within the
    // next quarter second, and after that the monitor holds no container.
    manualClock().advance(3.0);
    EXPECT_EQ(removed.count, 0);
    manualClock().advance(0.25);
    EXPECT_EQ(removed.count, 1);
    EXPECT_FALSE(monitor.container());
}

TEST_F(AppDelegateTest, OnlyAReplyNamingAPictureShowsTheAdvertisement) {
    server.route("GET", "/ad.png", testsupport::ScriptedReply{}.withBody(picture()).withContentType("image/png"));
    ASSERT_TRUE(launch());
    const std::string icon = server.url("/ad.png");
    // Once loaded, the picture comes from memory, so every case below is decided at once.
    auto& monitor = BBLaunchAdMonitor::defaultMonitor();
    // Loads the picture into memory first, so each launchAdReplied below can show or refuse it at
    // once without waiting for the server.
    monitor.isCacheImage(icon, app->tb()->view());
    ASSERT_TRUE(waitFor([&] { return settled(); }));
    ASSERT_TRUE(UserDefaultsUtils::boolValueWithKey("SUCCESS"));
    // Replies that pass are code 0, code " 0" with a leading space, or no code at all. Replies
    // that fail are code 1, an empty list, an empty or absent icon address, a value that is an
    // object rather than a list, an entry that is not an object, or no reply.
    const struct {
        std::optional<core::Value> reply;
        bool shows;
    } cases[] = {
        {core::Value{{"code", 0}, {"value", {{{"iconUrl", icon}}}}}, true},
        {core::Value{{"code", " 0"}, {"value", {{{"iconUrl", icon}}}}}, true},
        {core::Value{{"value", {{{"iconUrl", icon}}}}}, true},
        {core::Value{{"code", 1}, {"value", {{{"iconUrl", icon}}}}}, false},
        {core::Value{{"code", 0}, {"value", core::Value::array()}}, false},
        {core::Value{{"code", 0}, {"value", {{{"iconUrl", ""}}}}}, false},
        {core::Value{{"code", 0}, {"value", {{{"title", "x"}}}}}, false},
        {core::Value{{"code", 0}, {"value", {{"iconUrl", icon}}}}, false},
        {core::Value{{"code", 0}, {"value", {"not an entry"}}}, false},
        {std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto before = monitor.container();
        app->launchAdReplied(c.reply);
        // Only a container new since this case counts, so one left by an earlier case does not
        // read as shown.
        const bool shown = monitor.container() && monitor.container() != before;
        EXPECT_EQ(shown, c.shows) << (c.reply ? core::description(*c.reply) : "no reply");
    }
}

TEST_F(AppDelegateTest, GuidePagesStayUntilTheLastPagesButtonHasFinishedItsAnimation) {
    ASSERT_TRUE(launch());
    const auto guide = app->guideScrollerView();
    ASSERT_TRUE(guide);
    const double width = ui::Screen::mainScreen().bounds().size.width;
    const double height = ui::Screen::mainScreen().bounds().size.height;
    EXPECT_TRUE(guide->pagingEnabled);
    // Four screen widths of content, one page per width.
    EXPECT_EQ(guide->contentSize().width, 4 * width);
    std::shared_ptr<ui::Button> button;
    int pages = 0;
    // Only image views count as pages; the loop keeps the last button it meets.
    for (const auto& view : guide->subviews()) {
        if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view)) {
            // Page n sits n widths along; for example, the third image is at 2 × width.
            EXPECT_EQ(image->frame().origin.x, pages * width);
            ++pages;
        }
        if (auto b = std::dynamic_pointer_cast<ui::Button>(view)) button = b;
    }
    EXPECT_EQ(pages, 4);
    ASSERT_TRUE(button);
    // The button starts 0.22 of a width into the fourth page, which begins at 3 widths. With its
    // 0.56 width it ends at 0.78, leaving equal margins of 0.22 on either side, and it sits at six
    // sevenths of the screen height.
    EXPECT_DOUBLE_EQ(button->frame().origin.x, width * 3.22);
    EXPECT_DOUBLE_EQ(button->frame().origin.y, height * 6 / 7);
    EXPECT_DOUBLE_EQ(button->frame().size.width, width * 0.56);

    // Tapping collapses the guide's width to zero at once, but the guide stays in the view tree
    // until the step checked below.
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(guide->frame().size.width, 0);
    // At half a second the first-start flag for version 1.9 is not yet written and the guide is
    // still there. By 0.8 seconds the flag is set, and the guide has left both its superview and
    // the delegate.
    manualClock().advance(0.5);
    EXPECT_FALSE(core::UserDefaults::standard().boolForKey("1.9_firstStart"));
    EXPECT_TRUE(guide->superview());
    manualClock().advance(0.3);
    EXPECT_TRUE(core::UserDefaults::standard().boolForKey("1.9_firstStart"));
    EXPECT_FALSE(guide->superview());
    EXPECT_FALSE(app->guideScrollerView());

    // The next start of the same version shows no guide.
    ASSERT_TRUE(launch());
    EXPECT_FALSE(app->guideScrollerView());
}

TEST_F(AppDelegateTest, APushIsStoredAndAnnouncedAndOpensTheMessagesOnlyWhenItCameInTheBackground) {
    ASSERT_TRUE(launch());
    NotificationCounter unread("UN_READ_MESSAGE_COUNT");
    NotificationCounter gotoMessages("GOTO_MESSAGE_SCENE");
    auto& application = ui::Application::sharedApplication();

    // Active: stored and announced, nothing else.
    manualClock().advance(1.0);
    // An active push answers NewData, posts one unread-count notice and leaves the first tab
    // selected.
    EXPECT_EQ(push(payload("一")), ui::BackgroundFetchResult::NewData);
    EXPECT_EQ(unread.count, 1);
    EXPECT_EQ(app->tb()->selectedIndex(), 0);
    auto stored = MessageModel::sharedInstance().getAllUnReadMessage();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].info["title"], "一");
    EXPECT_EQ(stored[0].info["message"], "正文");
    // The stored copy gets a new date in place of the push's, and the aps part is dropped.
    EXPECT_NE(stored[0].info["date"], "1999-01-01 00:00:00");
    EXPECT_FALSE(stored[0].info.contains("aps"));

    // In the background: the account tab, and the message centre half a second later.
    application.enterBackground();
    // A background push selects the account tab at once; the open-messages notice comes at 0.5
    // seconds, not at 0.4.
    push(payload("二"));
    EXPECT_EQ(app->tb()->selectedIndex(), 2);
    EXPECT_EQ(unread.count, 2);
    manualClock().advance(0.4);
    EXPECT_EQ(gotoMessages.count, 0);
    manualClock().advance(0.1);
    EXPECT_EQ(gotoMessages.count, 1);

    // Within a second of coming back it still counts as a push from the background.
    app->tb()->setSelectedIndex(0);
    application.becomeActive();
    // At 0.9 seconds after becoming active the push is still inside the window, so it again
    // selects the account tab.
    manualClock().advance(0.9);
    push(payload("三"));
    EXPECT_EQ(app->tb()->selectedIndex(), 2);
    // At 1.0 seconds the window has closed, so the fourth push leaves the first tab selected.
    manualClock().advance(0.1);
    app->tb()->setSelectedIndex(0);
    push(payload("四"));
    EXPECT_EQ(app->tb()->selectedIndex(), 0);
    manualClock().advance(1.0);
    // Two open-messages notices in all: one from the second push and one from the third, whose
    // half second has now passed; the fourth push schedules none.
    EXPECT_EQ(gotoMessages.count, 2);
    // Every push is stored, whatever the app's state.
    EXPECT_EQ(MessageModel::sharedInstance().getAllUnReadMessage().size(), 4u);
}

// A push the message store cannot keep is not lost without a word: stderr says why, and never what
// the message said.
// A push that came in the background opens the message centre half a second later, for the app
// that took it: one gone meanwhile (here another launched in its place) opens nothing.
TEST_F(AppDelegateTest, AnAppGoneBeforeItsPushsHalfSecondOpensNoMessageCentre) {
    ASSERT_TRUE(launch());
    NotificationCounter gotoMessages("GOTO_MESSAGE_SCENE");
    // Enters the background and waits a second, so the delegate's background flag is set before
    // the push.
    ui::Application::sharedApplication().enterBackground();
    manualClock().advance(1.0);
    ASSERT_TRUE(app->isEnterBackGround());
    push(payload("后台"));
    // A weak handle, so the check below can see the first delegate freed once another launch has
    // replaced it; the pending half-second step must not keep it alive.
    const std::weak_ptr<AppDelegate> first = app;
    ASSERT_TRUE(launch());
    ASSERT_TRUE(first.expired());
    // The half second passes with the first delegate gone, and no open-messages notice is posted.
    manualClock().advance(0.5);
    EXPECT_EQ(gotoMessages.count, 0);
}

// The process's one message store is broken for good: in a process of its own.
TEST_F(AppDelegateTest, APushThatCannotBeStoredIsReportedWithoutItsWords) {
    // Runs in a separate process because it breaks the message store the process shares; launch
    // happens inside it too.
    testsupport::inFreshProcess([&] {
        ASSERT_TRUE(launch());
        // Drops the messages table; execute is expected to report no error.
        ASSERT_EQ(MessageModel::sharedInstance().defaultNanoStore()->execute("DROP TABLE messages"), std::nullopt);
        // Only what the push writes to stderr is captured. It must name the failure and the
        // store's own error, but neither the push's title nor its body.
        testing::internal::CaptureStderr();
        push(payload("密码提醒"));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("vorndal: a push message could not be stored"), std::string::npos) << said;
        EXPECT_NE(said.find("no such table: messages"), std::string::npos) << said;
        EXPECT_EQ(said.find("密码提醒"), std::string::npos) << said;
        EXPECT_EQ(said.find("正文"), std::string::npos) << said;
    });
}

TEST_F(AppDelegateTest, LeavingAgainRightAfterComingBackKeepsTheBackgroundFlag) {
    ASSERT_TRUE(launch());
    auto& application = ui::Application::sharedApplication();
    // The app goes back to the background half a second after becoming active, then a full second
    // passes. The delegate still counts as backgrounded, and a push selects the account tab.
    application.enterBackground();
    application.becomeActive();
    manualClock().advance(0.5);
    application.enterBackground();
    manualClock().advance(1.0);
    EXPECT_TRUE(app->isEnterBackGround());
    push(payload("后台"));
    EXPECT_EQ(app->tb()->selectedIndex(), 2);
}

TEST_F(AppDelegateTest, PushClientMessagesGoBackToItAndTheDeviceTokenIsBound) {
    ASSERT_TRUE(launch());
    auto& pushClient = vendor::PushClient::shared();
    // The client's record holds what the program's earlier tests handed it.
    const auto before = pushClient.handledNotifications().size();
    // The token's bytes reach the push client unchanged.
    ui::Application::sharedApplication().deliverDeviceToken({1, 2, 3});
    EXPECT_EQ(pushClient.deviceToken(), (core::Bytes{1, 2, 3}));
    // A message from the client's own connection and a system push both go back to the client,
    // recorded in the order they came, after the count taken first.
    pushClient.receiveOverConnection({{"title", "连接"}});
    ui::Application::sharedApplication().delegate()->didReceiveRemoteNotification(ui::Application::sharedApplication(),
                                                                                 {{"title", "系统"}});
    ASSERT_EQ(pushClient.handledNotifications().size(), before + 2);
    EXPECT_EQ(pushClient.handledNotifications()[before]["title"], "连接");
    EXPECT_EQ(pushClient.handledNotifications()[before + 1]["title"], "系统");
}

TEST_F(AppDelegateTest, PaymentResultsAreTakenOnlyOnTheAppsSchemeFromThePaymentApp) {
    ASSERT_TRUE(launch());
    const auto& settings = core::Settings::shared();
    const std::string scheme = settings.text("app.urlScheme");
    const std::string alipay = settings.text("app.alipaySourceApplication");
    const std::string result = "/?%7B%22resultStatus%22%3A%229000%22%7D";
    // Each row gives the URL, the app it came from, whether the delegate takes it, and the running
    // totals of payment and auth results since the counts taken before the loop, so a refused row
    // repeats the row above. The host safepay counts as a payment and platformapi as an auth. The
    // literal scheme of the second row is taken as well as the settings one, while another source
    // app, scheme or host, or text that is not a URL, is refused.
    const struct {
        std::string url;
        std::string source;
        bool handled;
        std::size_t payments;
        std::size_t auths;
    } cases[] = {
        {scheme + "://safepay" + result, alipay, true, 1, 0},
        {"alipayquolllypay998://safepay" + result, alipay, true, 2, 0},
        {scheme + "://platformapi" + result, alipay, true, 2, 1},
        {scheme + "://safepay" + result, "com.example.other", false, 2, 1},
        {"otherapp://safepay" + result, alipay, false, 2, 1},
        {scheme + "://elsewhere/x", alipay, false, 2, 1},
        {"not a url", alipay, false, 2, 1},
    };
    auto& application = ui::Application::sharedApplication();
    const auto& sdk = vendor::AlipaySDK::defaultService();
    // The service's records are the process's: they hold what the program's earlier tests handed it.
    const auto paymentsBefore = sdk.paymentResultURLs().size();
    const auto authsBefore = sdk.authResultURLs().size();
    for (const auto& c : cases) {
        // deliverOpenURL returns what the delegate answered for this URL and source.
        EXPECT_EQ(application.deliverOpenURL(c.url, c.source), c.handled) << c.url << " from " << c.source;
        EXPECT_EQ(sdk.paymentResultURLs().size() - paymentsBefore, c.payments) << c.url;
        EXPECT_EQ(sdk.authResultURLs().size() - authsBefore, c.auths) << c.url;
    }
}

TEST_F(AppDelegateTest, TheShareQuickActionPresentsTheShareSheetAndOthersDoNothing) {
    ASSERT_TRUE(launch());
    auto& application = ui::Application::sharedApplication();
    // Builds a shortcut item with only its type set.
    const auto shortcut = [](std::string type) {
        ui::ShortcutItem item;
        item.type = std::move(type);
        return item;
    };
    // An unknown type is refused and presents nothing.
    EXPECT_FALSE(application.deliverShortcutItem(shortcut("other")));
    EXPECT_FALSE(app->tb()->presentedViewController());
    // The share type presents the system share sheet over the tab controller with one text item.
    EXPECT_TRUE(application.deliverShortcutItem(shortcut(AppDelegate::kShareShortcutType)));
    auto sheet = std::dynamic_pointer_cast<vendor::ActivityViewController>(app->tb()->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->activityItems(), std::vector<std::string>{"hello 3D Touch"});
}

// A web page that signs the subscriber out clears the same data as the account tab's sign-out.
TEST_F(AppDelegateTest, PaymentsShowTheOrderScreenOverTheSelectedTab) {
    // A delegate that was never launched has no tab controller, so the payment call must return
    // without presenting anything.
    app = std::make_shared<AppDelegate>();
    app->quollVorndalinPay("a", "p", "1", "9.9", "s", "200");  // no tabs yet: nothing to show it on

    ASSERT_TRUE(launch());
    // With the service tab selected, the order screen is presented by that tab's navigation
    // controller.
    app->tb()->setSelectedIndex(1);
    app->quollVorndalinPay("acc", "流量包", "N1", "10.00", "web", std::nullopt);
    auto shown = std::dynamic_pointer_cast<payOrderViewController>(app->nav1()->presentedViewController());
    ASSERT_TRUE(shown);
    const auto& order = shown->order();
    EXPECT_EQ(order.account, "acc");
    EXPECT_EQ(order.productname, "流量包");
    EXPECT_EQ(order.orderno, "N1");
    EXPECT_EQ(order.ordermoney, "10.00");
    EXPECT_EQ(order.ordersource, "web");
    // When no platform is given, the order's platform stays empty.
    EXPECT_EQ(order.platform, std::nullopt);
    EXPECT_EQ(shown->returnScheme(), "AlipayQuollLYPay998") << "the scheme the app registers";
    shown->dismissViewControllerAnimated(false);

    // The bank-card plug-in's order screen comes in its own navigation controller, bar hidden.
    app->quollVorndalinPay("acc", "流量包", "N2", "10.00", "web", "198");
    auto wrapped = std::dynamic_pointer_cast<ui::NavigationController>(app->nav1()->presentedViewController());
    ASSERT_TRUE(wrapped);
    EXPECT_TRUE(wrapped->isNavigationBarHidden());
    ASSERT_TRUE(std::dynamic_pointer_cast<payOrderViewController>(wrapped->topViewController()));
    wrapped->dismissViewControllerAnimated(false);

    // Pages reach the hand-off, the analytics client and the share client through the bridge.
    auto services = WebBridge::sharedBridge()->appServices();
    ASSERT_EQ(services, app);
    WebBridge::sharedBridge()->quollVorndalinPay("acc", "话费", "N3", "50.00", "web", "200");
    shown = std::dynamic_pointer_cast<payOrderViewController>(app->nav1()->presentedViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->order().orderno, "N3");
    // An event name sent through the services lands last in the analytics client's event list.
    services->event("pay_page");
    EXPECT_EQ(vendor::AnalyticsClient::shared().events().back(), "pay_page");
    // The share sheet is recorded with its presenting controller held weakly and with the link it
    // was given.
    services->presentShareSheet(*app->nav1(), {"分享", "https://m.vorndal.example/s", "", {"wechat"}});
    ASSERT_EQ(vendor::ShareClient::shared().sheets().size(), 1u);
    EXPECT_EQ(vendor::ShareClient::shared().sheets()[0].presenter.lock(), app->nav1());
    EXPECT_EQ(vendor::ShareClient::shared().sheets()[0].link, "https://m.vorndal.example/s");
}

TEST_F(AppDelegateTest, HomeLinksOpenStorePagesWithTheSystemAndWebPagesInTheContainer) {
    ASSERT_TRUE(launch());
    // Each row gives the address, what handleURL answers, and whether it asks the system to open
    // the address or pushes a web screen on the home stack. The https store page and the store
    // scheme go to the system, and http and https page addresses are pushed. No address, another
    // scheme or a relative path is refused with no effect.
    const struct {
        std::optional<std::string> url;
        bool answer;
        bool systemOpens;
        bool pushes;
    } cases[] = {
        {"https://apps.example/cn/app/id42", true, true, false},
        {"itms-apps://apps.example/app/id42", true, true, false},
        {"http://m.vorndal.example/a.html", true, false, true},
        {"https://m.vorndal.example/b.html?x=1", true, false, true},
        {std::nullopt, false, false, false},
        {"ftp://files.vorndal.example/a", false, false, false},
        {"mobile/querybill.html", false, false, false},
    };
    auto& application = ui::Application::sharedApplication();
    auto home = app->navigationController();
    for (const auto& c : cases) {
        // Counts are taken before each call, so each row checks only what that call added.
        const auto opened = application.openedURLs().size();
        const auto depth = home->viewControllers().size();
        EXPECT_EQ(app->handleURL(c.url, nullptr, "标题"), c.answer) << c.url.value_or("(none)");
        EXPECT_EQ(application.openedURLs().size() - opened, c.systemOpens ? 1u : 0u) << c.url.value_or("(none)");
        // Asserted so that a missing push stops the loop before the top screen is read.
        ASSERT_EQ(home->viewControllers().size() - depth, c.pushes ? 1u : 0u) << c.url.value_or("(none)");
        if (!c.pushes) continue;
        auto web = std::dynamic_pointer_cast<AdWebViewController>(home->topViewController());
        ASSERT_TRUE(web);
        // The pushed screen carries the given title and the exact address including its query, and
        // it hides the tab bar.
        EXPECT_EQ(web->title(), "标题");
        EXPECT_EQ(web->requestURLString, c.url);
        EXPECT_TRUE(web->hidesBottomBarWhenPushed);
    }
}

TEST_F(AppDelegateTest, TabTapsAreRecordedAndEveryScreenGetsTheAppsLook) {
    ASSERT_TRUE(launch());
    EXPECT_FALSE(Utils::sharedInstance().isSelctedFromTabbar);
    // A tab chosen by the user sets both the shared tab-bar selection flag and the index.
    app->tb()->userSelectedIndex(1);
    EXPECT_TRUE(Utils::sharedInstance().isSelctedFromTabbar);
    EXPECT_EQ(app->tb()->selectedIndex(), 1);
    EXPECT_EQ(app->tb()->tabBar()->tintColor(), (ui::Color{1, 0, 0, 1}));

    // Any plain view controller, once its view is loaded, gets no extended edges and a back item
    // titled 返回, so the look does not depend on the screen's own code.
    auto screen = std::make_shared<ui::ViewController>();
    screen->view();
    EXPECT_EQ(screen->edgesForExtendedLayout, ui::RectEdgeNone);
    ASSERT_TRUE(screen->navigationItem().backBarButtonItem());
    EXPECT_EQ(screen->navigationItem().backBarButtonItem()->title(), "返回");
    EXPECT_EQ(ui::NavigationBar::appearance().tintColor, ui::Color::whiteColor());
    EXPECT_EQ(ui::Application::sharedApplication().statusBarStyle(), ui::StatusBarStyle::LightContent);

    // Loading the home navigation's view leaves the shared bar appearance with white titles and
    // the NaviBar_Bg background.
    app->navigationController()->view();
    EXPECT_EQ(ui::NavigationBar::appearance().titleColor, ui::Color::whiteColor());
    ASSERT_TRUE(ui::NavigationBar::appearance().backgroundImage);
    EXPECT_EQ(ui::NavigationBar::appearance().backgroundImage->name(), "NaviBar_Bg");
}

TEST_F(AppDelegateTest, TheBackSwipeIsSwitchedOnlyFromSystemSevenOn) {
    // Turning the back swipe off takes effect only from system 7.0: on 6.1 the gesture stays
    // enabled, while turning it on leaves it enabled on every version. The 12.0 row pins a numeric
    // comparison, since as text 12.0 would sort before 7.0.
    const struct {
        const char* version;
        bool switches;
    } cases[] = {{"6.1", false}, {"7.0", true}, {"12.0", true}};
    for (const auto& c : cases) {
        auto facts = device::DeviceInfo::current();
        facts.systemVersion = c.version;
        device::DeviceInfo::setCurrent(facts);
        auto navigation = std::make_shared<CustomNavigationController>(std::make_shared<ui::ViewController>());
        navigation->navigationCanDragBack(false);
        EXPECT_EQ(navigation->interactivePopGestureEnabled, !c.switches) << c.version;
        navigation->navigationCanDragBack(true);
        EXPECT_TRUE(navigation->interactivePopGestureEnabled) << c.version;
    }
}

TEST_F(AppDelegateTest, ClearingTheCacheEndsTheSessionAndCookiesAtOnceAndEmptiesTheCachesFolder) {
    ASSERT_TRUE(launch());
    // A session key, a cookie, a file in a subfolder of caches and a file directly in caches are
    // set up for the clear to remove.
    CurrentSession::sharedSession().AUTHKEY = "key";
    net::CookieStore::shared().setCookie(*net::Cookie::create("JSESSIONID", "1", "vorndal.example"));
    const auto folder = core::Sandbox::caches() / "images";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "a.png") << "x";
    std::ofstream(core::Sandbox::caches() / "b.json") << "{}";

    // The key and the cookies are gone as soon as ClearCache returns. The caches folder empties
    // later, hence the wait, and documents are left in place.
    app->ClearCache();
    EXPECT_TRUE(CurrentSession::sharedSession().AUTHKEY.empty());
    EXPECT_TRUE(net::CookieStore::shared().cookies().empty());
    EXPECT_TRUE(waitFor([] { return std::filesystem::is_empty(core::Sandbox::caches()); }));
    EXPECT_TRUE(std::filesystem::exists(core::Sandbox::documents()));
}

// The web engine keeps cookies of its own: the app's and those a page's server set.
TEST_F(AppDelegateTest, APageOpenedAfterClearingTheCacheSendsNoneOfTheOldCookies) {
    ASSERT_TRUE(launch());
    // An app cookie for the server's host, which the web view is expected to send.
    net::CookieStore::shared().setCookie(*net::Cookie::create("AUTHKEY", "k1", "127.0.0.1"));
    const auto page = [](const std::optional<std::string>& setCookie) {
        auto reply = testsupport::ScriptedReply{}.withBody("<title>p</title>").withContentType("text/html");
        return setCookie ? reply.withHeader("Set-Cookie", *setCookie) : reply;
    };
    server.route("GET", "/first.html", page("seen=1; Path=/"));
    server.route("GET", "/second.html", page("next=2; Path=/"));
    server.route("GET", "/third.html", page(std::nullopt));
    server.route("GET", "/page.html", page(std::nullopt));
    auto view = std::make_shared<web::WebView>(ui::Rect(0, 0, 320, 480));
    // Loads a path and waits until loading has stopped on that address. It answers the Cookie
    // header of the last request for that path, or an empty string when none was sent.
    const auto cookieSent = [&](const std::string& path) {
        view->loadRequest(web::URLRequest{server.url(path), {}, {}});
        EXPECT_TRUE(waitFor([&] { return !view->isLoading() && view->request().URL == server.url(path); }));
        return server.requestsFor(path).back().header("Cookie").value_or("");
    };
    EXPECT_EQ(cookieSent("/first.html"), "AUTHKEY=k1");
    // Loaded straight after, the next page has what the last one's server set too.
    EXPECT_EQ(cookieSent("/second.html"), "AUTHKEY=k1; seen=1");
    // A cookie the page's script sets once it has loaded goes with the next page.
    std::optional<std::string> scripted;
    // Sets a cookie from the page's script and reads back the whole cookie string, so the wait
    // below ends once the script has run.
    view->evaluateJavaScript("document.cookie = 'js=3; path=/'; document.cookie", [&](const std::string& all) { scripted = all; });
    ASSERT_TRUE(waitFor([&] { return scripted.has_value(); }));
    // Only presence is checked, since the order of cookies in the header is not pinned.
    const std::string third = cookieSent("/third.html");
    EXPECT_NE(third.find("next=2"), std::string::npos) << third;
    EXPECT_NE(third.find("js=3"), std::string::npos) << third;

    // Cleared once the engine has handed the last page's cookies back to the app.
    ASSERT_TRUE(waitFor([] {
        const auto cookies = net::CookieStore::shared().cookies();
        return std::any_of(cookies.begin(), cookies.end(), [](const net::Cookie& c) { return c.name() == "js"; });
    }));
    app->ClearCache();
    // After the clear, the next page sends no Cookie header at all, and the app's store stays
    // empty.
    EXPECT_EQ(cookieSent("/page.html"), "");
    EXPECT_TRUE(net::CookieStore::shared().cookies().empty());
}

TEST_F(AppDelegateTest, TheVersionCheckComparesDottedVersionsAndItsUpdateButtonOpensTheStorePage) {
    ASSERT_TRUE(launch());
    const struct {
        const char* version;
        bool offers;
    } cases[] = {{"1.10", true}, {"1.9.1", true}, {"1.9", false}, {"1.8.12", false}};
    for (const auto& c : cases) {
        // Routes the lookup to answer with this case's version, store address and notes.
        server.route("GET", "/store/lookup",
                     json(std::string(R"({"results":[{"version":")") + c.version +
                          R"(","trackViewUrl":"https://apps.example/app/id42","releaseNotes":"修复问题"}]})"));
        app->checkVersionWithHandle();
        ASSERT_TRUE(waitFor([&] { return settled(); }));
        // Every lookup sends the same id and country.
        EXPECT_EQ(server.requestsFor("/store/lookup").back().query, "id=42&country=cn");
        if (!c.offers) {
            EXPECT_TRUE(ui::AlertView::visibleAlerts().empty()) << c.version;
            continue;
        }
        ASSERT_FALSE(ui::AlertView::visibleAlerts().empty()) << c.version;
        auto alert = ui::AlertView::visibleAlerts().back();
        EXPECT_EQ(alert->title, "提醒");
        // The message is a fixed line, then a CRLF, then the release notes.
        EXPECT_EQ(alert->message, "新版本来啦~~~\r\n修复问题");
        EXPECT_EQ(app->trackViewUrl(), "https://apps.example/app/id42");
        const auto opened = ui::Application::sharedApplication().openedURLs().size();
        // Button 1 is the update button: it asks the system to open the store address kept in
        // trackViewUrl.
        alert->tapButtonAtIndex(1);
        ASSERT_EQ(ui::Application::sharedApplication().openedURLs().size(), opened + 1);
        EXPECT_EQ(ui::Application::sharedApplication().openedURLs().back(), "https://apps.example/app/id42");
        manualClock().advance(1.0);
    }
}

TEST_F(AppDelegateTest, TheKeptHomeAndSignInHelpersFindTheHomePageInItsStack) {
    ASSERT_TRUE(launch());
    auto home = app->navigationController();
    // The main page is the stack's top after launch; showMainVC returns to it from the screen
    // pushed above.
    const auto mainPage = home->topViewController();
    home->pushViewController(std::make_shared<ui::ViewController>(), false);
    app->showMainVC();
    EXPECT_EQ(home->topViewController(), mainPage);

    // The passport sign-in opens over the home page's stack.
    app->showLoginVC();
    const auto signIn = std::dynamic_pointer_cast<ui::NavigationController>(home->presentedViewController());
    ASSERT_NE(signIn, nullptr);
    const auto screen = std::dynamic_pointer_cast<XSLoginViewController>(signIn->topViewController());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->naviTitle(), "袋鼬移动");
    EXPECT_EQ(XSDataCenter::getInstance().gameId, "37");
    EXPECT_EQ(XSDataCenter::getInstance().viewController.lock(), home);
    // The screen's back button dismisses the sign-in once the main run loop has drained.
    ASSERT_TRUE(ui::Touches::tap(screen->backButton.lock()));
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(home->presentedViewController(), nullptr);

    // Without a home page in the stack, a new one is pushed and nobody is asked to sign in.
    home->setViewControllers({std::make_shared<ui::ViewController>()});
    app->showLoginVC();
    EXPECT_EQ(home->presentedViewController(), nullptr);
    app->showMainVC();
    EXPECT_EQ(home->viewControllers().size(), 2u);
    EXPECT_EQ(home->topViewController()->storyboardIdentifier(), "MainPageViewController");
}

TEST_F(AppDelegateTest, OnlyTheFirstButtonOfTheIpaAlertOpensTheAddressKeptForIt) {
    ASSERT_TRUE(launch());
    // The address the ipa alert opens is read from the defaults key ipaURL.
    core::UserDefaults::standard().setObject("https://apps.example/ipa", "ipaURL");
    // The system's list of what it was asked to open holds what the program's earlier tests opened.
    const auto& all = ui::Application::sharedApplication().openedURLs();
    const auto before = all.size();
    // Only what was opened after the count taken above.
    const auto opened = [&] { return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()); };
    ui::AlertView other("提醒", "", {}, "取消", {"确定"});
    // An alert without the ipa tag opens nothing, and neither does the ipa alert's button 1; only
    // its button 0 opens the kept address.
    app->alertViewClickedButtonAtIndex(other, 0);
    ui::AlertView ipa("提醒", "", {}, "取消", {"确定"});
    ipa.tag = AppDelegate::kIpaAlertTag;
    app->alertViewClickedButtonAtIndex(ipa, 1);
    EXPECT_TRUE(opened().empty());
    app->alertViewClickedButtonAtIndex(ipa, 0);
    EXPECT_EQ(opened(), std::vector<std::string>{"https://apps.example/ipa"});
}
