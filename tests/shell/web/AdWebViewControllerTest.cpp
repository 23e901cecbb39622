/*
 * Tests AdWebViewController end to end: each container loads pages from the fixture's local server
 * inside a 320 x 568 key window with a navigation stack. Most tests push a container with an
 * address and wait until it has settled. They then check its title, progress, bar items, toast,
 * indicator and place in the stack, the LoginInfo session fields, the events and shares that
 * RecordingAppServices records, and what page scripts get from the bridge. Shared singletons are
 * set in SetUp or inside a test: the reachability probe, the bridge's app services, LoginInfo and
 * the notification center. Timed closings are driven by moving the manual clock, and some tests
 * call the delegate methods directly to step through load counting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/session/LoginInfo.h"
#include "common/ui/HUD.h"
#include "common/ui/NoNetworkView.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "platform/web/MainContextSource.h"
#include "shell/web/AdWebViewController.h"
#include "shell/web/WebBridge.h"
#include "tests/shell/web/WebTestFixture.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::html;
using testsupport::NotificationCounter;
using testsupport::ScriptedReply;

// The tests step around a delay's end without landing on it: sums on the clock carry rounding, so
// 0.4 + 0.1 may fall short of 0.5.
void advance(double seconds) {
    // Moves the manual clock, then runs the main loop until idle, so every timer due by then has
    // fired before the test looks.
    testsupport::manualClock().advance(seconds);
    core::RunLoop::main().runUntilIdle();
}

// Returns the text of the first Label among the current toast's subviews. It returns an empty
// string when there is no toast or no label, so checks against a message then fail.
std::string toastText() {
    const auto toast = HUD::getCurrentToast(HUD::rootView());
    if (!toast) return {};
    for (const auto& subview : toast->subviews()) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(subview)) return label->text();
    }
    return {};
}

// An indicator on show that is not going, which takes every touch.
bool indicatorShown() { return ui::ProgressHUD::HUDForView(HUD::rootView()) != nullptr; }

// Two tabs' navigation stacks in a key window; pages come from the trusted loopback host.
class AdWebViewControllerTest : public testsupport::WebTest {
protected:
    // The probe reports Wi-Fi, so loads are attempted unless a test changes it. The window's root
    // is set before it is made key. page.html defines OnQuollVorndalinPay, which pushes each code
    // into paid; the pay-result test reads that array.
    void SetUp() override {
        WebTest::SetUp();
        net::Reachability::shared().setProbe([] { return net::NetworkStatus::reachableViaWiFi; });
        services = std::make_shared<testsupport::RecordingAppServices>();
        WebBridge::sharedBridge()->setAppServices(services);
        window = std::make_shared<ui::Window>(ui::Rect(0, 0, 320, 568));
        nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        server.route("GET", "/page.html", html("<title>第一页</title><script>var paid = [];"
                                               "function OnQuollVorndalinPay(code) { paid.push(code); }</script>"));
        server.route("GET", "/second.html", html("<title>第二页</title>"));
    }

    // Pushes the container animated onto the given stack, or onto nav when none is given. It
    // returns without waiting, so callers use settled before looking at the load.
    std::shared_ptr<AdWebViewController> open(const std::string& address,
                                              const std::shared_ptr<ui::NavigationController>& stack = nullptr) {
        auto container = std::make_shared<AdWebViewController>("标题");
        container->requestURLString = address;
        container->hidesBottomBarWhenPushed = true;
        (stack ? stack : nav)->pushViewController(container, true);
        return container;
    }
    // No load on, and nothing left for the container to hear: the web view tells the end of a load
    // from the run loop after the engine ended it (a load refused before it started tells its start
    // and its end together), so the loop runs what it holds before the container is looked at.
    bool settled(const std::shared_ptr<AdWebViewController>& container) {
        // Checked again after runUntilIdle, because running the loop can deliver a queued start
        // that makes the container busy again.
        const auto over = [&] { return !container->easyWebView()->isLoading() && container->loadingCount == 0; };
        if (!waitFor(over)) return false;
        core::RunLoop::main().runUntilIdle();
        return over();
    }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function that
    // returns a value; the test goes on with the container even if it never settled.
    std::shared_ptr<AdWebViewController> openLoaded(const std::string& path) {
        auto container = open(server.url(path));
        EXPECT_TRUE(settled(container));
        return container;
    }
    // Returns the script's result as a string, so numbers are compared as text, such as "2".
    static std::string js(const std::shared_ptr<AdWebViewController>& container, const std::string& script) {
        return container->easyWebView()->stringByEvaluatingJavaScriptFromString(script);
    }
    // A container that has closed is seen as no longer being the top controller.
    bool isTop(const std::shared_ptr<ui::ViewController>& controller) const { return nav->topViewController() == controller; }

    std::shared_ptr<testsupport::RecordingAppServices> services;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(AdWebViewControllerTest, ShowsThePageWithItsTitleAndBarButtons) {
    auto container = openLoaded("/page.html");
    // The title comes from the page a moment after its load ends.
    ASSERT_TRUE(waitFor([&] { return container->title() == "第一页"; }));
    EXPECT_FALSE(container->bLoadDataFailed);
    EXPECT_FLOAT_EQ(container->progress(), 1.0f);
    EXPECT_DOUBLE_EQ(container->progressView()->progress(), 1.0);
    EXPECT_FALSE(indicatorShown());
    // backItem and closeItem are weak references, so lock fails if the bar has released them.
    auto back = container->backItem.lock();
    auto close = container->closeItem.lock();
    ASSERT_TRUE(back && close);
    EXPECT_EQ(back->titleForState(ui::ControlStateNormal), "返回");
    EXPECT_EQ(close->titleForState(ui::ControlStateNormal), "关闭");
    // Close is hidden on the first page, where there is nothing to go back to.
    EXPECT_TRUE(close->isHidden());
    EXPECT_EQ(container->easyWebView()->realDelegate().lock(), container);

    // Close shows from the first request made with a page to go back to.
    js(container, "location.href = '/second.html'");
    ASSERT_TRUE(waitFor([&] { return container->title() == "第二页"; }));
    // second.html was asked for while there was no history yet, so close is still hidden here.
    EXPECT_TRUE(close->isHidden());
    js(container, "location.href = '#top'");
    EXPECT_TRUE(waitFor([&] { return !close->isHidden(); }));
}

// Operator pages ask the bridge as their load ends, while the container takes the page's title:
// neither may wait on the other (a frozen app, then a page whose process was ended).
TEST_F(AdWebViewControllerTest, APageCallingTheBridgeAsItsLoadEndsIsAnsweredAndKeepsItsTitle) {
    // onload calls getVorndal synchronously and getDeviceId from a zero-delay timer, so one answer
    // is asked for as the load ends and the other just after.
    server.route("GET", "/onload.html", html("<title>加载时</title><script>var answers = [];"
                                             "onload = function () {"
                                             "  answers.push(PerchNookInterface.getVorndal());"
                                             "  setTimeout(function () { answers.push(PerchNookInterface.getDeviceId()); }, 0);"
                                             "};</script>"));
    const auto deviceId = WebBridge::sharedBridge()->getDeviceId();
    auto container = openLoaded("/page.html");
    // Runs 50 loads to catch the bridge call and the title read arriving in different orders. Each
    // round clears the title first, so the wait can pass only on the new load's title.
    for (int load = 0; load < 50; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        container->setTitle("");
        container->loadPage(server.url("/onload.html"));
        ASSERT_TRUE(settled(container));
        ASSERT_TRUE(waitFor([&] { return container->title() == "加载时"; }));
        ASSERT_TRUE(waitFor([&] { return js(container, "answers.length") == "2"; }));
        // The synchronous answer comes first, then the timer's, joined by a comma.
        ASSERT_EQ(js(container, "answers.join(',')"), "ios_vornDal," + deviceId);
    }
}

// Stands between the web view and the container, noting what the container hears, in order.
class HeardByContainer : public web::WebViewDelegate {
public:
    // Holds the container strongly and forwards every call after logging it. Once set as the real
    // delegate it stands in the container's place, so the container hears only what passes through
    // here.
    explicit HeardByContainer(std::shared_ptr<AdWebViewController> container) : container_(std::move(container)) {}

    // Log entries are "ask " plus the address, "start", "finish", or "fail " plus the error code.
    std::vector<std::string> heard;
    // Counts finishes and failures together, so a value of 2 means both loads ended, however they
    // ended.
    int ends = 0;

    // Returns the container's own answer, so the container still decides whether the navigation
    // goes ahead.
    bool webView(web::WebView& webView, const web::URLRequest& request, web::NavigationType type) override {
        heard.push_back("ask " + request.URL);
        return container_->webView(webView, request, type);
    }
    void webViewDidStartLoad(web::WebView& webView) override {
        heard.push_back("start");
        container_->webViewDidStartLoad(webView);
    }
    void webViewDidFinishLoad(web::WebView& webView) override {
        heard.push_back("finish");
        ++ends;
        container_->webViewDidFinishLoad(webView);
    }
    void webView(web::WebView& webView, const core::Error& error) override {
        heard.push_back("fail " + std::to_string(error.code));
        ++ends;
        container_->webView(webView, error);
    }

private:
    std::shared_ptr<AdWebViewController> container_;
};

// A page that moves on in its load handler while it calls the bridge from timers: every load lands
// with its title, no round comes near the answer limit (what a wait on a waiting page costs), and
// the container hears each load end before it is asked about the next navigation, so the indicator
// it shows for the next load stays until that load ends.
TEST_F(AdWebViewControllerTest, APageMovingOnAsItsLoadEndsWhileCallingTheBridgeLandsEveryTime) {
    // The load handler sets timers at 0, 1 and 5 ms and a 1 ms interval, then navigates, so bridge
    // calls overlap the end of one load and the start of the next.
    server.route("GET", "/leaving.html", html("<title>离开</title><script>"
                                              "function call() { PerchNookInterface.getVorndal(); }"
                                              "onload = function () {"
                                              "  setTimeout(call, 0); setTimeout(call, 1); setTimeout(call, 5);"
                                              "  setInterval(call, 1);"
                                              "  location.href = '/second.html';"
                                              "};</script>"));
    auto container = openLoaded("/page.html");
    auto heard = std::make_shared<HeardByContainer>(container);
    container->easyWebView()->setRealDelegate(heard);
    const std::string leaving = server.url("/leaving.html");
    const std::string landing = server.url("/second.html");
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        heard->heard.clear();
        heard->ends = 0;
        container->setTitle("");
        // Measured on the steady clock, not the manual one, because the answer limit is compared
        // against real time.
        const auto began = std::chrono::steady_clock::now();
        container->loadPage(leaving);
        ASSERT_TRUE(waitFor([&] {
            // All four conditions are needed: two ends heard, an idle web view, a zero count, and
            // the landing page's title.
            return heard->ends == 2 && !container->easyWebView()->isLoading() && container->loadingCount == 0 &&
                   container->title() == "第二页";
        })) << container->title();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
        // A round that waited out even one answer would come close to the limit, so half of it is
        // the bound.
        EXPECT_LT(took.count(), web::MainContextSource::answerTimeLimit() / 2);
        // Exact order: each load starts and finishes before the next navigation is asked, and no
        // failure is heard.
        EXPECT_EQ(heard->heard, (std::vector<std::string>{"ask " + leaving, "start", "finish", "ask " + landing, "start", "finish"}));
    }
}

TEST_F(AdWebViewControllerTest, NumbersLoadAsTextAndSwitchedOffPagesAsTheUnsupportedPage) {
    struct Case {
        std::string address;
        std::string asked;
    };
    // An integer, signed or padded with spaces, is shown as text, so the container asks for
    // about:blank. "12a" and "1.5" are not integers, so they are asked for as addresses and fail.
    const std::vector<Case> cases = {{"12345", "about:blank"}, {" -7 ", "about:blank"}, {"12a", "12a"}, {"1.5", "1.5"}};
    for (const auto& c : cases) {
        auto container = open(c.address);
        ASSERT_TRUE(settled(container));
        EXPECT_EQ(container->lastURL, c.asked) << c.address;
        // A number is shown as the page's text; anything else is an address, and these load nothing
        // and say why.
        EXPECT_EQ(container->bLoadDataFailed, c.asked != "about:blank") << c.address;
        if (c.asked != "about:blank") {
            EXPECT_EQ(toastText(), "URL 错误。") << c.address;
        }
        // Pops each case so that the next container opens from the root.
        nav->popToRootViewControllerAnimated(false);
    }
    // Opened without an address, the screen just fails to load.
    auto empty = std::make_shared<AdWebViewController>();
    nav->pushViewController(empty, false);
    ASSERT_TRUE(settled(empty));
    EXPECT_TRUE(empty->bLoadDataFailed);
    nav->popToRootViewControllerAnimated(false);
    // None of the cases above reached the server.
    EXPECT_EQ(server.requestCount(), 0u);

    server.route("GET", "/mobile/unsupport.html", html("<p>不支持</p>"));
    // A config value of "0" for an address switches it off: the container sets its title at once
    // and loads /mobile/unsupport.html instead.
    LoginInfo::sharedInstance().onlineConfigDict[server.url("/svc.html")] = "0";
    auto container = open(server.url("/svc.html"));
    EXPECT_EQ(container->title(), "袋鼬移动");
    ASSERT_TRUE(settled(container));
    EXPECT_EQ(server.requestsFor("/svc.html").size(), 0u);
    EXPECT_EQ(server.requestsFor("/mobile/unsupport.html").size(), 1u);
    // Back from the unsupported page returns to the root.
    container->clickedBackItem();
    EXPECT_TRUE(isTop(nav->viewControllers().front()));
}

TEST_F(AdWebViewControllerTest, BackGoesThroughThePageHistoryUntilThePageEndsTheFlow) {
    struct Case {
        std::optional<std::string> lastURL;
        bool lastPage;
        bool history;
        bool closes;
    };
    const std::string base = server.url("");
    // Only the first case goes back through the page history. A missing lastURL, the notice,
    // free1, free2 or unsupport addresses, the last-page flag, or no history each close the
    // container instead.
    const std::vector<Case> cases = {
        {base + "/second.html", false, true, false},
        {std::nullopt, false, true, true},
        {base + "/systemConfig/info/notice.html?id=1", false, true, true},
        {base + "/mobile/free1.html", false, true, true},
        {base + "/mobile/free2.html", false, true, true},
        {base + "/mobile/unsupport.html", false, true, true},
        {base + "/second.html", true, true, true},
        {base + "/second.html", false, false, true},
    };
    for (const auto& c : cases) {
        auto container = openLoaded("/page.html");
        if (c.history) {
            js(container, "location.href = '/second.html'");
            ASSERT_TRUE(waitFor([&] { return container->title() == "第二页" && container->loadingCount == 0; }));
        }
        container->lastURL = c.lastURL;
        container->isLastPage = c.lastPage;
        // Close is hidden first, so the later check that back shows it cannot pass on earlier
        // state.
        container->closeItem.lock()->setHidden(true);
        container->clickedBackItem();
        EXPECT_EQ(!isTop(container), c.closes) << c.lastURL.value_or("nil");
        if (!c.closes) {
            EXPECT_FALSE(container->closeItem.lock()->isHidden());
            // Going back loads page.html again, and close then takes the container off the stack.
            ASSERT_TRUE(waitFor([&] { return container->title() == "第一页"; }));
            container->clickedCloseItem();
            EXPECT_FALSE(isTop(container));
        }
        nav->popToRootViewControllerAnimated(false);
    }
}

TEST_F(AdWebViewControllerTest, TheGateReportsEventsAndLetsBridgeCallsThroughQuietly) {
    LoginInfo::sharedInstance().eventKeys[server.url("/second.html")] = "evt_second";
    // An empty event name reports nothing, so no event is recorded for the first page.
    LoginInfo::sharedInstance().eventKeys[server.url("/page.html")] = "";
    auto container = openLoaded("/page.html");
    EXPECT_TRUE(services->events.empty());
    js(container, "location.href = '/second.html'");
    ASSERT_TRUE(waitFor([&] { return container->title() == "第二页" && container->loadingCount == 0; }));
    EXPECT_EQ(services->events, std::vector<std::string>{"evt_second"});

    // A bridge call is no navigation: the last address, close, the indicator and the progress stay.
    container->closeItem.lock()->setHidden(true);
    // The bridge call returns its answer synchronously, as the script's result.
    EXPECT_EQ(js(container, "PerchNookInterface.getVorndal()"), "ios_vornDal");
    EXPECT_EQ(container->lastURL, server.url("/second.html"));
    EXPECT_TRUE(container->closeItem.lock()->isHidden());
    EXPECT_FALSE(indicatorShown());
    EXPECT_FLOAT_EQ(container->progress(), 1.0f);

    // So does a jump inside the document, which never finishes a load: no indicator either.
    js(container, "location.href = '#part'");
    // A fragment jump still reaches the navigation ask, which records the new address with its
    // fragment, but it never starts or finishes a load.
    ASSERT_TRUE(waitFor([&] { return container->lastURL == server.url("/second.html#part"); }));
    EXPECT_FLOAT_EQ(container->progress(), 1.0f);
    EXPECT_FALSE(indicatorShown());
    js(container, "location.href = '#other'");
    ASSERT_TRUE(waitFor([&] { return container->lastURL == server.url("/second.html#other"); }));
    EXPECT_FALSE(indicatorShown());
}

TEST_F(AdWebViewControllerTest, AnOperatorStylePageRunsAndCallsTheBridgeFromAClick) {
    // JSON replies for the XHR list and the fetched balance. The page renders the list, then
    // fetches the balance, and its click handler calls the bridge.
    server.route("GET", "/api/list.json", ScriptedReply{}.withBody(R"({"items":[{"name":"流量包","price":10},{"name":"通话包","price":20}]})")
                                              .withContentType("application/json"));
    server.route("GET", "/api/balance.json", ScriptedReply{}.withBody(R"({"balance":"52.30"})").withContentType("application/json"));
    server.route("GET", "/shop.html", html(R"(<title>营业厅</title><ul id="list"></ul><p id="out"></p><script>
class Shop {
    constructor(element) { this.element = element; }
    render(items) {
        this.element.innerHTML = items.map(({name, price}) => `<li data-price="${price}"><button>${name}</button></li>`).join('');
    }
}
const shop = new Shop(document.querySelector('#list'));
const log = [];
const xhr = new XMLHttpRequest();
xhr.open('GET', '/api/list.json');
xhr.onload = () => {
    shop.render(JSON.parse(xhr.responseText).items);
    log.push('xhr');
    fetch('/api/balance.json').then(reply => reply.json()).then(({balance}) => {
        document.querySelector('#out').textContent = `余额 ${balance}`;
        log.push('fetch');
    });
};
xhr.send();
document.querySelector('#list').addEventListener('click', event => {
    const item = event.target.closest('li');
    item.classList.add('chosen');
    log.push(`click ${item.dataset.price} ${PerchNookInterface.getVorndal()}`);
});
</script>)"));
    auto container = openLoaded("/shop.html");
    // "xhr,fetch" shows both requests ran, in that order.
    ASSERT_TRUE(waitFor([&] { return js(container, "log.join(',')") == "xhr,fetch"; }));
    EXPECT_EQ(js(container, "document.querySelector('#out').textContent"), "余额 52.30");
    EXPECT_EQ(js(container, "document.querySelectorAll('li button').length"), "2");

    // The click on the second item's button bubbles up to the list's listener, whose closest li
    // carries price 20.
    js(container, "document.querySelector('li:nth-child(2) button').click()");
    EXPECT_EQ(js(container, "log[2]"), "click 20 ios_vornDal");
    EXPECT_EQ(js(container, "document.querySelector('.chosen').textContent"), "通话包");
    // Neither the requests nor the click navigate the main frame, so lastURL stays on the shop
    // page.
    EXPECT_EQ(container->lastURL, server.url("/shop.html"));
    // The page's own requests carry the session cookies the container set.
    EXPECT_EQ(server.requestsFor("/api/list.json").at(0).header("Cookie"),
              "nAppId=37; CTID=05DE6690459F5D30CF7D290455061165; AUTHKEY=; OPID=; JSESSIONID=");
}

// Every document has the page channel's function; one that holds no page script, a foreign page or
// a foreign frame in an operator page, reaches nothing with it: no indicator, no return to the
// start, no event, not the container.
TEST_F(AdWebViewControllerTest, ForeignDocumentsReachNothingThroughThePageChannel) {
    // The foreign page calls the channel with its own address, the event page and the start page.
    // It then requests /sent-function or /sent-undefined, so the server learns whether the channel
    // existed.
    const std::string eventPage = server.url("/event.html");
    LoginInfo::sharedInstance().eventKeys[eventPage] = "evt_channel";
    server.route("GET", "/foreign.html",
                 html("<script>var channel = window.__vorndalPageChannel;"
                      "if (channel) { channel(location.href); channel('" + eventPage + "');"
                      "  channel('" + server.url("/mobile/index.html") + "'); }"
                      "new Image().src = '/sent-' + typeof channel;</script>"));
    server.route("GET", "/framed.html", html("<title>有框</title><iframe src=\"" + foreignURL("/foreign.html") + "\"></iframe>"));
    // First the foreign page as the main document, then an operator page that frames it.
    for (const auto& path : {foreignURL("/foreign.html"), server.url("/framed.html")}) {
        SCOPED_TRACE(path);
        const auto sent = server.requestsFor("/sent-function").size();
        auto container = open(path);
        ASSERT_TRUE(settled(container));
        // Exactly one more /sent-function request shows that the channel was present in that
        // document.
        ASSERT_TRUE(waitFor([&] { return server.requestsFor("/sent-function").size() == sent + 1; }));
        // lastURL ends on the foreign page in both cases, even with the operator page as the main
        // document.
        EXPECT_EQ(container->lastURL, foreignURL("/foreign.html"));
        EXPECT_FALSE(indicatorShown());
        // Moves past the half-second return to the start page; the container staying on top shows
        // that nothing was triggered.
        advance(0.5);
        EXPECT_TRUE(isTop(container));
        EXPECT_TRUE(services->events.empty());
        // Closed so that the next case opens a fresh container.
        container->clickedCloseItem();
    }
}

TEST_F(AdWebViewControllerTest, OnlyTheOperatorsOwnPagesSignTheSubscriberOut) {
    auto& user = LoginInfo::sharedInstance();
    user.loginPhone = "13800000000";
    NotificationCounter logout("QZLogout");
    server.route("GET", "/mobile/login.html", html("<title>login</title>"));
    server.route("GET", "/ad.html", html("<script>location.href = '" + server.url("/mobile/login.html") + "';</script>"));
    server.route("GET", "/with-ad.html", html("<title>有广告</title><iframe src=\"" + foreignURL("/ad.html") + "\"></iframe>"));
    // Three ways to reach /mobile/login.html on the local host from foreign content: a redirect
    // inside a frame, a link, and the same path on the foreign host.
    server.route("GET", "/foreign.html", html("<a id=a href=\"" + server.url("/mobile/login.html") + "\">x</a>"));

    // An advert's frame in an operator page that goes to the sign-in page...
    auto container = openLoaded("/with-ad.html");
    // The frame's redirect did reach the server, yet signs no one out.
    ASSERT_TRUE(waitFor([&] { return server.requestsFor("/mobile/login.html").size() == 1; }));
    // ...a foreign page that links there, and a foreign host's page of that name sign no one out.
    container->loadPage(foreignURL("/foreign.html"));
    ASSERT_TRUE(settled(container));
    // The click navigates the main frame to the sign-in page from a foreign page.
    js(container, "document.getElementById('a').click()");
    ASSERT_TRUE(waitFor([&] { return server.requestsFor("/mobile/login.html").size() == 2; }));
    container->loadPage(foreignURL("/mobile/login.html"));
    ASSERT_TRUE(settled(container));
    EXPECT_EQ(logout.count, 0);
    EXPECT_EQ(user.loginPhone, "13800000000");
}

TEST_F(AdWebViewControllerTest, ProgressClimbsFromATenthToFullAndNeverBreaks) {
    auto container = openLoaded("/page.html");
    auto& view = *container->easyWebView();
    // The next request gives its own address as its second field, while the frame request below
    // gives page.html there; only the former resets progress.
    const web::URLRequest next{server.url("/next.html"), server.url("/next.html"), server.url("/page.html")};
    EXPECT_TRUE(container->webView(view, next, web::NavigationType::Other));
    EXPECT_EQ(container->currentURL, next.URL);
    EXPECT_FLOAT_EQ(container->progress(), 0.0f);
    container->webViewDidStartLoad(view);
    // A first start after the reset shows 0.1.
    EXPECT_FLOAT_EQ(container->progress(), 0.1f);
    container->webViewDidStartLoad(view);
    // Two starts are counted before any end.
    EXPECT_EQ(container->maxLoadCount, 2u);
    // An error with code -999 ends the load, and progress reads full here.
    container->webView(view, core::Error{"web", -999, core::Value::object()});
    EXPECT_FLOAT_EQ(container->progress(), 1.0f);
    container->webViewDidStartLoad(view);  // a lower value waits for the next reset
    EXPECT_FLOAT_EQ(container->progress(), 1.0f);

    // A frame inside the page does not reset it.
    const web::URLRequest frame{server.url("/frame.html"), server.url("/page.html"), server.url("/page.html")};
    container->webView(view, frame, web::NavigationType::Other);
    EXPECT_FLOAT_EQ(container->progress(), 1.0f);

    // A load that ends after a reset neither wraps the counter nor divides by zero.
    container->webView(view, next, web::NavigationType::Other);
    container->webView(view, core::Error{"web", -999, core::Value::object()});
    container->webViewDidFinishLoad(view);
    EXPECT_EQ(container->loadingCount, 0u);
    EXPECT_FALSE(std::isnan(container->progress()));
    EXPECT_FLOAT_EQ(container->progress(), 1.0f);
}

TEST_F(AdWebViewControllerTest, ASignInRedirectSignsTheSubscriberOutWithoutShowingThePage) {
    // The 302 sends the request to the sign-in page with a query. The container catches it before
    // that page is requested and the page stays on its old document.
    server.route("GET", "/account.html", ScriptedReply{}.withStatus(302).withHeader("Location", "/mobile/login.html?from=x"));
    auto& user = LoginInfo::sharedInstance();
    user.loginPhone = "13800000000";
    user.loginPassword = "secret";
    user.userID = "u1";
    NotificationCounter logout("QZLogout");
    auto container = openLoaded("/page.html");
    js(container, "location.href = '/account.html'");
    ASSERT_TRUE(waitFor([&] { return logout.count == 1 && container->loadingCount == 0; }));

    // Here the session fields are set to empty strings; the account-elsewhere path below sets them
    // to nullopt.
    EXPECT_EQ(user.loginPhone, "");
    EXPECT_EQ(user.loginPassword, "");
    EXPECT_EQ(user.userID, "");
    EXPECT_EQ(toastText(), "登录信息失效，请重新登录");
    EXPECT_FALSE(indicatorShown());
    EXPECT_TRUE(server.requestsFor("/mobile/login.html").empty());
    EXPECT_EQ(js(container, "document.title"), "第一页");
    // The close falls between 0.49 and 0.51 seconds, so each step lands on one side of its
    // half-second delay.
    advance(0.49);
    EXPECT_TRUE(isTop(container));
    advance(0.02);
    EXPECT_FALSE(isTop(container));
    // Only the root remains after the close.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(AdWebViewControllerTest, TheStartPageLoadsAndReturnsToTheRoot) {
    server.route("GET", "/mobile/index.html", html("<title>首页</title>"));
    auto container = openLoaded("/page.html");
    js(container, "location.href = '/mobile/index.html'");
    ASSERT_TRUE(waitFor([&] { return !server.requestsFor("/mobile/index.html").empty(); }));
    // The start page is requested, then the container leaves half a second later.
    advance(0.5);
    EXPECT_FALSE(isTop(container));
}

TEST_F(AdWebViewControllerTest, EveryOpenContainerHearsThePayResultAndPopToRoot) {
    // The second stack is never put in a window, yet its container still hears the notifications.
    auto second = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    auto first = openLoaded("/page.html");
    auto other = open(server.url("/page.html"), second);
    ASSERT_TRUE(settled(other));

    core::NotificationCenter::defaultCenter().post("quollComrechargesucceed");
    // Success gives code 0 and failure code 1, passed to the page's pay function in the order
    // posted.
    core::NotificationCenter::defaultCenter().post("quollComrechargefail");
    EXPECT_EQ(js(first, "paid.join(',')"), "0,1");
    EXPECT_EQ(js(other, "paid.join(',')"), "0,1");

    // A page ends every flow through the bridge.
    js(first, "PerchNookInterface.finish()");
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(second->viewControllers().size(), 1u);

    // Before the view loads there is no page to tell.
    std::make_shared<AdWebViewController>()->ShowQuollPayResult(true);
}

TEST_F(AdWebViewControllerTest, AnAccountUsedElsewhereSignsOutAndClosesLater) {
    auto& user = LoginInfo::sharedInstance();
    user.loginPhone = "13800000000";
    user.loginPassword = "secret";
    NotificationCounter logout("QZLogout");
    auto container = openLoaded("/page.html");
    js(container, "PerchNookInterface.login()");
    // The login bridge call clears phone and password to nullopt, posts QZLogout, shows the toast,
    // and closes after 2 seconds.
    EXPECT_EQ(user.loginPhone, std::nullopt);
    EXPECT_EQ(user.loginPassword, std::nullopt);
    EXPECT_EQ(logout.count, 1);
    EXPECT_EQ(toastText(), "您的账号已在别处登录，请重新登录。");
    advance(1.99);
    EXPECT_TRUE(isTop(container));
    advance(0.02);
    EXPECT_FALSE(isTop(container));

    // A screen gone before the delay leaves nothing to do.
    std::weak_ptr<AdWebViewController> gone = openLoaded("/page.html");
    gone.lock()->clickedCloseItem();
    core::NotificationCenter::defaultCenter().post("OTHER_DEIVCE_LOGIN");
    ASSERT_TRUE(waitFor([&] { return gone.expired(); }));
    advance(2);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(AdWebViewControllerTest, OnlyTheScreenOnTopTakesTheLastPageAndModalsDoNotDetachIt) {
    auto below = openLoaded("/page.html");
    auto above = openLoaded("/page.html");
    // The container below has no real delegate while another is on top, so lastStepPage reaches
    // only the top screen.
    EXPECT_EQ(below->easyWebView()->realDelegate().lock(), nullptr);
    js(above, "PerchNookInterface.lastStepPage()");
    EXPECT_TRUE(above->isLastPage);
    EXPECT_FALSE(below->isLastPage);

    // The pop gives the screen below its delegate back.
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(below->easyWebView()->realDelegate().lock(), below);
    js(below, "PerchNookInterface.lastStepPage()");
    EXPECT_TRUE(below->isLastPage);

    // After a modal screen (the pay screen) the gate runs again: a sign-in redirect is still caught.
    auto modal = std::make_shared<ui::ViewController>();
    // Presenting a modal detaches the delegate. After dismissal and a second on the clock it is
    // attached again.
    nav->presentViewController(modal, false);
    EXPECT_EQ(below->easyWebView()->realDelegate().lock(), nullptr);
    modal->dismissViewControllerAnimated(false);
    advance(1);
    EXPECT_EQ(below->easyWebView()->realDelegate().lock(), below);
    NotificationCounter logout("QZLogout");
    js(below, "location.href = '/mobile/login.html'");
    EXPECT_TRUE(waitFor([&] { return logout.count == 1; }));
}

TEST_F(AdWebViewControllerTest, SharingReportsTheEventAndOpensTheSheet) {
    auto container = openLoaded("/page.html");
    // The first argument is empty. The recorded image is the app icon's name, not the passed image
    // address, and the list of platforms is fixed.
    js(container, "PerchNookInterface.share('', '来看看', 'http://s.example/a', 'http://s.example/i.png')");
    EXPECT_EQ(services->events, std::vector<std::string>{"fenxiang"});
    ASSERT_EQ(services->shares.size(), 1u);
    EXPECT_EQ(services->shares[0].text, "来看看");
    EXPECT_EQ(services->shares[0].link, "http://s.example/a");
    EXPECT_EQ(services->shares[0].image, "AppIcon60x60");
    EXPECT_EQ(services->shares[0].platforms, (std::vector<std::string>{"sina", "wxsession", "wxtimeline", "qq", "tencent"}));
}

TEST_F(AdWebViewControllerTest, WithoutANetworkTheOverlayOffersARetry) {
    // With no network, opening shows the NoNetworkView overlay and sends no request.
    net::Reachability::shared().setProbe([] { return net::NetworkStatus::notReachable; });
    auto container = open(server.url("/page.html"));
    core::RunLoop::main().runUntilIdle();
    std::shared_ptr<NoNetworkView> overlay;
    for (const auto& subview : container->view()->subviews()) {
        if (auto found = std::dynamic_pointer_cast<NoNetworkView>(subview)) overlay = found;
    }
    ASSERT_TRUE(overlay);
    EXPECT_EQ(server.requestCount(), 0u);

    net::Reachability::shared().setProbe([] { return net::NetworkStatus::reachableViaWiFi; });
    // Retry removes the overlay and loads the page again.
    overlay->didPressRetry();
    EXPECT_EQ(overlay->superview(), nullptr);
    ASSERT_TRUE(settled(container));
    EXPECT_TRUE(waitFor([&] { return container->title() == "第一页"; }));

    // A failed load: no connection shows the overlay again, other failures their description; a
    // server that could not be reached shows both, so that the page is never left blank without a retry.
    const std::string closed = testsupport::closedPortURL("/page.html");
    container->loadPage(closed);
    ASSERT_TRUE(settled(container));
    EXPECT_TRUE(container->bLoadDataFailed);
    EXPECT_EQ(toastText(), "未能连接到服务器。");
    EXPECT_EQ(overlay->superview(), container->view());
    overlay->didPressRetry();
    EXPECT_EQ(overlay->superview(), nullptr);
    ASSERT_TRUE(settled(container));
    EXPECT_EQ(container->title(), "第一页");
    EXPECT_EQ(server.requestsFor("/page.html").size(), 2u);

    HUD::removeToast();
    // The ftp address gives the unsupported message and no overlay.
    container->loadPage("ftp://example.invalid/page.html");
    ASSERT_TRUE(settled(container));
    EXPECT_EQ(toastText(), "不支持的 URL。");
    EXPECT_EQ(overlay->superview(), nullptr);

    container->loadPage(closed);
    // The probe changes after the load has started. The failure is judged with the network down,
    // so the overlay returns.
    net::Reachability::shared().setProbe([] { return net::NetworkStatus::notReachable; });
    ASSERT_TRUE(settled(container));
    EXPECT_EQ(overlay->superview(), container->view());

    // Shown again with the failure noted, the screen reloads.
    net::Reachability::shared().setProbe([] { return net::NetworkStatus::reachableViaWiFi; });
    // The overlay is hidden and the failure stays noted. Presenting and dismissing a modal, then a
    // second on the clock, reloads the page: a third request.
    overlay->hideNoNetworkView();
    auto modal = std::make_shared<ui::ViewController>();
    nav->presentViewController(modal, false);
    modal->dismissViewControllerAnimated(false);
    advance(1);
    ASSERT_TRUE(settled(container));
    EXPECT_FALSE(container->bLoadDataFailed);
    EXPECT_EQ(server.requestsFor("/page.html").size(), 3u);
}

// The page's reply is held back, as on a slow network, while the screen goes in one way or another.
TEST_F(AdWebViewControllerTest, TheIndicatorOfAPageStillLoadingGoesWithTheScreen) {
    // Held replies are never sent during the test. heldCount adds up across cases, so case i waits
    // for i + 1.
    server.route("GET", "/slow.html", html("<title>慢</title>").held());
    struct Case {
        std::string way;
        std::function<void(const std::shared_ptr<AdWebViewController>& container)> leave;
    };
    const std::vector<Case> cases = {
        {"back", [](auto& container) { container->clickedBackItem(); }},
        {"covered by a modal screen", [&](auto&) { nav->presentViewController(std::make_shared<ui::ViewController>(), false); }},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].way);
        auto container = open(server.url("/slow.html"));
        ASSERT_TRUE(waitFor([&] { return server.heldCount() == i + 1; }));
        const auto indicator = ui::ProgressHUD::HUDForView(HUD::rootView());
        ASSERT_NE(indicator, nullptr);
        cases[i].leave(container);
        // The same indicator object must be hiding once the screen goes.
        EXPECT_TRUE(indicator->isHiding());
        // Cleanup, so that the next case starts at the root with nothing presented.
        if (nav->presentedViewController()) nav->dismissViewControllerAnimated(false);
        nav->popToRootViewControllerAnimated(false);
    }
    // Destroyed without ever being on screen: its view loaded the page, and it went before the reply.
    std::weak_ptr<AdWebViewController> gone;
    std::shared_ptr<ui::ProgressHUD> indicator;
    {
        // Calling view() loads the view, which starts the load. Leaving the block destroys the
        // container before any reply.
        auto unseen = std::make_shared<AdWebViewController>();
        unseen->requestURLString = server.url("/slow.html");
        unseen->view();
        indicator = ui::ProgressHUD::HUDForView(HUD::rootView());
        ASSERT_NE(indicator, nullptr);
        gone = unseen;
    }
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(indicator->isHiding());
}

// Stopped or failed, a load takes its indicator with it as a finished one does.
TEST_F(AdWebViewControllerTest, TheIndicatorOfAPageGoesWhenItsLoadStopsOrFails) {
    server.route("GET", "/slow.html", html("<title>慢</title>").held());
    auto container = open(server.url("/slow.html"));
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    ASSERT_TRUE(indicatorShown());
    container->easyWebView()->stopLoading();
    ASSERT_TRUE(settled(container));
    EXPECT_FALSE(indicatorShown());

    container->loadPage(testsupport::closedPortURL("/page.html"));
    EXPECT_TRUE(indicatorShown());
    ASSERT_TRUE(settled(container));
    EXPECT_TRUE(container->bLoadDataFailed);
    EXPECT_FALSE(indicatorShown());
}

TEST_F(AdWebViewControllerTest, ForeignPagesGetNeitherCookiesNorTheBridge) {
    server.route("GET", "/foreign.html", html("<script>var bridge = typeof window.PerchNookInterface;</script>"));
    auto container = open(foreignURL("/foreign.html"));
    ASSERT_TRUE(settled(container));
    // The script saw no bridge object, and the foreign request carried no Cookie header at all.
    EXPECT_EQ(js(container, "bridge"), "undefined");
    EXPECT_EQ(server.requestsFor("/foreign.html").at(0).header("Cookie"), std::nullopt);
}

}  // namespace
