/*
 * Tests WebBridge as a page sees it. SetUp installs a RecordingAppServices in the shared bridge,
 * makes a plain web::WebView and a JSBridgeProxy exposing that one bridge under two names, and
 * attaches the proxy. Pages call the bridge from script, and results come back through
 * stringByEvaluatingJavaScriptFromString. Posted notifications are counted by NotificationCounter,
 * and calls to the app land in the recording services. Because the bridge is a process-wide
 * singleton, each SetUp replaces the previous test's services; the pay test clears them and leaves
 * reinstalling them to the next SetUp.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/session/CurrentSession.h"
#include "platform/device/Keychain.h"
#include "platform/device/KeychainItemWrapper.h"
#include "platform/ui/Application.h"
#include "platform/web/WebView.h"
#include "shell/web/JSBridgeProxy.h"
#include "shell/web/WebBridge.h"
#include "tests/shell/web/WebTestFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::html;
using testsupport::NotificationCounter;

// The real bridge object under its two names, in a page from the trusted loopback host.
class WebBridgeTest : public testsupport::WebTest {
protected:
    void SetUp() override {
        // The base SetUp writes the app's settings first, so the bridge origins and hosts are in
        // place before the view or proxy can read them.
        WebTest::SetUp();
        services = std::make_shared<testsupport::RecordingAppServices>();
        WebBridge::sharedBridge()->setAppServices(services);
        view = std::make_shared<web::WebView>(ui::Rect(0, 0, 320, 480));
        proxy = std::make_shared<JSBridgeProxy>();
        // The same bridge object answers under both names, so either prefix reaches the same
        // methods.
        proxy->registerInterface(WebBridge::sharedBridge(), "PerchNookInterface");
        proxy->registerInterface(WebBridge::sharedBridge(), "OnlineShopInterface");
        proxy->attachTo(view);
    }

    void load(const std::string& path, const std::string& body) {
        server.route("GET", path, html(body));
        view->loadRequest(web::URLRequest{server.url(path), {}, {}});
        // The URL is compared so that a previous page still finishing does not satisfy the wait.
        ASSERT_TRUE(waitFor([&] { return !view->isLoading() && view->request().URL == server.url(path); }));
    }
    std::string js(const std::string& script) { return view->stringByEvaluatingJavaScriptFromString(script); }
    // What a page gets back from a bridge call, "undefined" included.
    std::string call(const std::string& expression) { return js("String(" + expression + ")"); }

    std::shared_ptr<testsupport::RecordingAppServices> services;
    std::shared_ptr<web::WebView> view;
    std::shared_ptr<JSBridgeProxy> proxy;
};

// The keychain UUID item is written before the page loads, so getDeviceId can return it.
TEST_F(WebBridgeTest, APageReadsTheAppAndTheSessionThroughTheBridge) {
    const auto& keychain = device::Keychain::shared();
    device::KeychainItemWrapper item("UUID", keychain.defaultAccessGroup(), keychain);
    item.setObject("6A1F0C3E-0000-4000-8000-00000000ABCD", device::KeychainItemWrapper::Attribute::account);

    load("/page.html", "<script>var vorndal = PerchNookInterface.getVorndal();"
                       "var device = OnlineShopInterface.getDeviceId();</script>");
    EXPECT_EQ(js("vorndal"), "ios_vornDal");
    EXPECT_EQ(js("device"), "6A1F0C3E-0000-4000-8000-00000000ABCD");

    auto& session = CurrentSession::sharedSession();
    // Before any session field is set, the account comes back undefined and the BSS flag false.
    EXPECT_EQ(call("PerchNookInterface.getAccount()"), "undefined");
    EXPECT_EQ(call("PerchNookInterface.getBssAccount()"), "false");
    // Non-ASCII text, ':' and '%' must pass to the page unchanged.
    session.accountName = "vorndal:账户%";
    session.nickName = "小袋鼬";
    session.bBssAccount = true;
    EXPECT_EQ(call("PerchNookInterface.getAccount()"), "vorndal:账户%");
    EXPECT_EQ(call("PerchNookInterface.getNickName()"), "小袋鼬");
    EXPECT_EQ(call("PerchNookInterface.getBssAccount()"), "true");
    // These methods return nothing to the page.
    EXPECT_EQ(call("PerchNookInterface.getLoginInfo()"), "undefined");
    EXPECT_EQ(call("PerchNookInterface.getUserInfo()"), "undefined");
    EXPECT_EQ(call("PerchNookInterface.refreshUserInfo()"), "undefined");
    EXPECT_EQ(call("PerchNookInterface.charge('10')"), "undefined");
}

TEST_F(WebBridgeTest, PageRequestsBecomeNotifications) {
    load("/page.html", "<title>p</title>");
    struct Case {
        std::string call;
        std::string notification;
    };
    // Each call must post exactly one notification with the paired name and give the page
    // undefined.
    const std::vector<Case> cases = {
        {"PerchNookInterface.lastStepPage()", "kLAST_PAGE_NOTIFICATION"},
        {"PerchNookInterface.refreshOnlineShop()", "kCHARE_SUCCESS_NOTIFICATION"},
        {"PerchNookInterface.finish()", "POPTOROOTVIEWCONTROLLER"},
        {"PerchNookInterface.login()", "OTHER_DEIVCE_LOGIN"},
    };
    for (const auto& c : cases) {
        // A fresh counter per case starts at zero, so an earlier post cannot inflate the count.
        NotificationCounter counter(c.notification);
        EXPECT_EQ(call(c.call), "undefined");
        EXPECT_EQ(counter.count, 1) << c.call;
    }

    NotificationCounter share("SHARE_TEXT");
    // The first and fifth arguments are ignored. The second, third and fourth become SHARETEXT,
    // SHARELINK and SHAREIMGURL, exactly as passed.
    js("PerchNookInterface.share('ignored', '来看看: 100%', 'http://s.example/a?b=1&c=2', 'http://s.example/i.png', 'extra')");
    ASSERT_EQ(share.count, 1);
    EXPECT_EQ(share.last, (core::Value{{"SHARETEXT", "来看看: 100%"},
                                       {"SHARELINK", "http://s.example/a?b=1&c=2"},
                                       {"SHAREIMGURL", "http://s.example/i.png"}}));
    // Values the page left out are left out of the user info.
    js("PerchNookInterface.share('ignored', 'only text')");
    EXPECT_EQ(share.last, (core::Value{{"SHARETEXT", "only text"}}));
}

// The six arguments reach quollVorndalinPay in page order, with non-ASCII text and '%' intact.
TEST_F(WebBridgeTest, ThePayCallReachesTheAppWithItsSixValues) {
    load("/pay.html", "<script>PerchNookInterface.quollVorndalinPay('13800000000', '流量包: 1G', 'NO:1%', '30.00',"
                      " 'web', '998');</script>");
    ASSERT_EQ(services->payments.size(), 1u);
    EXPECT_EQ(services->payments[0], (std::vector<std::optional<std::string>>{"13800000000", "流量包: 1G", "NO:1%", "30.00",
                                                                             "web", "998"}));
    // Missing values stay missing; without the app's services nothing happens.
    js("PerchNookInterface.quollVorndalinPay('1', '2')");
    ASSERT_EQ(services->payments.size(), 2u);
    // Only two arguments were passed, so the third slot, index 2, is nullopt rather than an empty
    // string.
    EXPECT_EQ(services->payments[1][2], std::nullopt);
    // An empty services pointer leaves the fixture's recorder intact, so its count shows the
    // bridge called nothing.
    WebBridge::sharedBridge()->setAppServices({});
    EXPECT_EQ(call("PerchNookInterface.quollVorndalinPay('1', '2', '3', '4', '5', '6')"), "undefined");
    EXPECT_EQ(services->payments.size(), 2u);
}

TEST_F(WebBridgeTest, OpeningPagesAndAppsAnswersBooleans) {
    load("/page.html", "<title>p</title>");
    auto& app = ui::Application::sharedApplication();

    // Type "20" hands the fourth argument to the application and answers true. A string that is
    // not an address answers false.
    EXPECT_EQ(call("PerchNookInterface.openLocalPage('', '', '20', 'tel://10086')"), "true");
    EXPECT_EQ(app.openedURLs().back(), "tel://10086");
    EXPECT_EQ(call("PerchNookInterface.openLocalPage('', '', '20', 'not an address')"), "false");

    // Type "17" sends a fixed scheme URL to the services, and the page gets back whatever
    // handleOpenURL answers.
    EXPECT_EQ(call("PerchNookInterface.openLocalPage('', '', '17', '')"), "false");
    services->openAnswer = true;
    EXPECT_EQ(call("PerchNookInterface.openLocalPage('', '', '17', '')"), "true");
    EXPECT_EQ(services->openedURLs.back(), "PerchNookQR://");
    services->openAnswer = false;

    // Types 3, 7 and 9 answer true even though openAnswer is false. The URL's space and non-ASCII
    // characters are percent-encoded while '#' and its fragment are kept.
    for (const char* type : {"3", "7", "9"}) {
        EXPECT_EQ(call(std::string("PerchNookInterface.openLocalPage('', '', '") + type + "', 'http://a.example/页 1#top')"),
                  "true");
        EXPECT_EQ(services->openedURLs.back(), "http://a.example/%E9%A1%B5%201#top");
    }
    EXPECT_EQ(call("PerchNookInterface.openLocalPage('', '', '4', 'http://a.example/')"), "false");
    // With no arguments, or with type "4", the page gets false.
    EXPECT_EQ(call("PerchNookInterface.openLocalPage()"), "false");

    js("PerchNookInterface.loadUrlInNewWindow('http://b.example/x?q=a b')");
    EXPECT_EQ(services->openedURLs.back(), "http://b.example/x?q=a%20b");

    // The expected answers fit reading a leading integer after whitespace and answering whether it
    // is above zero: " 12abc" gives true, and "-2", "0" and "x" give false.
    const std::vector<std::pair<std::string, std::string>> installs = {{"0", "false"}, {"3", "true"}, {"x", "false"},
                                                                        {"-2", "false"}, {" 12abc", "true"}};
    for (const auto& [number, answer] : installs) {
        EXPECT_EQ(call("PerchNookInterface.installApp('" + number + "')"), answer) << number;
    }

    // A sixth argument of "0" opens nothing, while "2" hands the services the literal string
    // "downloadUrl".
    const auto opened = services->openedURLs.size();
    js("PerchNookInterface.createDownloadTask('1', '2', '3', '4', '5', '0', '7', '8', '9')");
    EXPECT_EQ(services->openedURLs.size(), opened);
    js("PerchNookInterface.createDownloadTask('1', '2', '3', '4', '5', '2', '7', '8', '9')");
    EXPECT_EQ(services->openedURLs.back(), "downloadUrl");
}

TEST_F(WebBridgeTest, SuspendingSendsTheAppToTheBackgroundAfterAMoment) {
    load("/page.html", "<title>p</title>");
    auto& app = ui::Application::sharedApplication();
    app.becomeActive();
    // The call answers true at once; the move to the background waits on a timer driven by the
    // manual clock.
    EXPECT_EQ(call("PerchNookInterface.suspendPerchNook()"), "true");
    // Steps clear of 0.3 s: the clock's sums carry rounding, so 0.2 + 0.1 may fall short of it.
    testsupport::manualClock().advance(0.29);
    // Running the loop until idle fires any timer whose time has come. After 0.29 s the app must
    // still be active; 0.02 s more makes 0.31 s, past the delay.
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(app.applicationState(), ui::ApplicationState::Active);
    testsupport::manualClock().advance(0.02);
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(app.applicationState(), ui::ApplicationState::Background);
}

}  // namespace
