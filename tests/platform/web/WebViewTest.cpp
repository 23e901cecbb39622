#include <gtest/gtest.h>
#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Cookie.h"
#include "platform/net/CookieStore.h"
#include "platform/net/Reachability.h"
#include "platform/ui/DrawingContext.h"
#include "platform/web/WebView.h"
#include "platform/web/LocalPages.h"
#include "platform/web/MainContextSource.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestResources.h"

namespace {

using testsupport::ScriptedReply;
using web::NavigationType;
using web::URLRequest;

class Recorder : public web::WebViewDelegate {
public:
    std::vector<std::string> events;
    std::vector<URLRequest> asked;
    std::function<bool(web::WebView&, const URLRequest&)> policy;

    bool webView(web::WebView& view, const URLRequest& request, NavigationType) override {
        asked.push_back(request);
        events.push_back("ask " + request.URL);
        return policy ? policy(view, request) : true;
    }
    void webViewDidStartLoad(web::WebView& view) override { heard(view, "start"); }
    void webViewDidFinishLoad(web::WebView& view) override { heard(view, "finish"); }
    void webView(web::WebView& view, const core::Error& error) override {
        descriptions.push_back(core::stringMember(error.userInfo, "description").value_or(""));
        heard(view, "fail " + std::to_string(error.code));
    }
    std::vector<std::string> descriptions;
    // Called with each load event as it is recorded.
    std::function<void(web::WebView&, const std::string&)> onLoadEvent;

    static bool isEnd(const std::string& event) { return event == "finish" || event.rfind("fail", 0) == 0; }
    bool ended() const { return !events.empty() && isEnd(events.back()); }

private:
    void heard(web::WebView& view, const std::string& event) {
        events.push_back(event);
        if (onLoadEvent) onLoadEvent(view, event);
    }
};

ScriptedReply html(std::string body) { return ScriptedReply{}.withBody(std::move(body)).withContentType("text/html; charset=utf-8"); }

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = std::make_shared<web::WebView>(ui::Rect(0, 0, 320, 480));
        recorder = std::make_shared<Recorder>();
        view->setDelegate(recorder);
    }
    void load(const std::string& url) {
        recorder->events.clear();
        view->loadRequest(URLRequest{url, {}, {}});
        waitForLoad();
    }
    void waitForLoad() { ASSERT_TRUE(waitFor([this] { return recorder->ended() && !view->isLoading(); })); }
    static bool waitFor(const std::function<bool()>& done) { return core::RunLoop::main().runUntil(done, 60); }
    std::string js(const std::string& script) { return view->stringByEvaluatingJavaScriptFromString(script); }

    testsupport::LoopbackServer server;
    std::shared_ptr<web::WebView> view;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(WebViewTest, LoadsWithTheStoresCookiesAndHandsTheEnginesBack) {
    const auto cookie = net::Cookie::create("AUTHKEY", "k1", "127.0.0.1", "/");
    ASSERT_TRUE(cookie);
    net::CookieStore::shared().setCookie(*cookie);
    server.route("GET", "/page.html", html("<title>首页</title><script src=\"/app.js\"></script>"
                                           "<script>var afterScript = fromFile + '|' + document.cookie;</script>")
                                          .withHeader("Set-Cookie", "seen=1; Path=/")
                                          .withHeader("Set-Cookie", "secret=s; Path=/; HttpOnly"));
    server.route("GET", "/app.js", ScriptedReply{}.withBody("const fromFile = `js`;").withContentType("application/javascript"));

    load(server.url("/page.html"));

    EXPECT_EQ(recorder->events, (std::vector<std::string>{"ask " + server.url("/page.html"), "start", "finish"}));
    EXPECT_EQ(recorder->asked.at(0).mainDocumentURL, server.url("/page.html"));
    EXPECT_EQ(recorder->asked.at(0).requestingDocumentURL, "");
    EXPECT_EQ(js("document.title"), "首页");
    EXPECT_EQ(js("afterScript"), "js|AUTHKEY=k1; seen=1");
    EXPECT_EQ(server.requestsFor("/page.html").at(0).header("Cookie"), "AUTHKEY=k1");
    EXPECT_NE(server.requestsFor("/app.js").at(0).header("Cookie")->find("secret=s"), std::string::npos);
    EXPECT_EQ(view->request().URL, server.url("/page.html"));
    EXPECT_FALSE(view->canGoBack());

    // What the page's server set reaches the app's own requests, HttpOnly included.
    ASSERT_TRUE(waitFor([] { return net::CookieStore::shared().cookies().size() == 3; }));
    const auto parsed = net::Url::parse(server.url("/api"));
    EXPECT_EQ(net::CookieStore::cookieHeader(net::CookieStore::shared().cookiesForUrl(*parsed)),
              "AUTHKEY=k1; seen=1; secret=s");
}

TEST_F(WebViewTest, FramesAndScriptNavigationsAreAskedAboutWithTheirRequester) {
    server.route("GET", "/top.html", html("<iframe src=\"/frame.html\"></iframe>"));
    server.route("GET", "/frame.html", html("<title>frame</title>"));
    server.route("GET", "/next.html", html("<title>next</title>"));
    load(server.url("/top.html"));
    ASSERT_TRUE(waitFor([&] { return recorder->asked.size() == 2; }));
    EXPECT_EQ(recorder->asked[1].URL, server.url("/frame.html"));
    EXPECT_EQ(recorder->asked[1].mainDocumentURL, server.url("/top.html"));
    EXPECT_EQ(recorder->asked[1].requestingDocumentURL, server.url("/top.html"));
    EXPECT_FALSE(recorder->asked[1].fromPageScript);

    // The delegate may read the page while it decides.
    std::string titleSeen;
    recorder->policy = [&](web::WebView& webView, const URLRequest&) {
        titleSeen = webView.stringByEvaluatingJavaScriptFromString("document.title + ' ' + frames.length");
        return true;
    };
    recorder->events.clear();
    js("document.title = 'top'; location.href = '/next.html'");
    waitForLoad();
    EXPECT_EQ(titleSeen, "top 1");
    EXPECT_EQ(js("document.title"), "next");
    EXPECT_EQ(recorder->asked.back().requestingDocumentURL, server.url("/top.html"));
}

TEST_F(WebViewTest, RefusedRedirectNeverShowsAndOnlyWebSchemesLoad) {
    server.route("GET", "/start", ScriptedReply{}.withStatus(302).withHeader("Location", "/mobile/login.html"));
    server.route("GET", "/mobile/login.html", html("<title>login</title>"));
    recorder->policy = [](web::WebView&, const URLRequest& request) {
        return request.URL.find("mobile/login.html") == std::string::npos;
    };
    load(server.url("/start"));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"ask " + server.url("/start"), "start",
                                                          "ask " + server.url("/mobile/login.html"), "fail -999"}));
    EXPECT_EQ(recorder->asked.back().mainDocumentURL, server.url("/mobile/login.html"));
    EXPECT_EQ(server.requestsFor("/mobile/login.html").size(), 0u);

    recorder->policy = nullptr;
    load(server.url("/start"));
    EXPECT_EQ(js("document.title"), "login");
    EXPECT_EQ(view->request().URL, server.url("/mobile/login.html"));

    // Local files, data and other schemes load neither from native code nor from a page.
    struct Case {
        std::string address;
        std::string event;
    };
    for (const auto& c : std::vector<Case>{{"file:///etc/passwd", "fail -1002"}, {"data:text/html,x", "fail -1002"},
                                           {"tel:10086", "fail -1002"}, {"12a", "fail -1000"}}) {
        load(c.address);
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"ask " + c.address, "start", c.event})) << c.address;
        EXPECT_FALSE(recorder->descriptions.back().empty()) << c.address;
    }
    server.route("GET", "/frames.html", html("<iframe src=\"file:///etc/passwd\"></iframe>"
                                             "<iframe src=\"data:text/html,<script>parent.x=1</script>\"></iframe>"
                                             "<iframe src=\"about:blank\"></iframe>"));
    load(server.url("/frames.html"));
    EXPECT_EQ(js("String(window.x)"), "undefined");
    // The engine makes no frame at all for the file one; the others stay empty.
    EXPECT_EQ(js("Array.from(frames).map(f => f.location.href).join(' ')"), "about:blank about:blank");
}

TEST_F(WebViewTest, KeepsHistoryAcrossLoads) {
    server.route("GET", "/one", html("<title>one</title>"));
    server.route("GET", "/two", html("<title>two</title><script>function away() { location.href = '/one?again'; }</script>"));
    load(server.url("/one"));
    load(server.url("/two"));
    ASSERT_TRUE(view->canGoBack());

    recorder->events.clear();
    view->goBack();
    waitForLoad();
    EXPECT_EQ(js("document.title"), "one");
    EXPECT_TRUE(view->canGoForward());
    EXPECT_EQ(recorder->asked.back().mainDocumentURL, server.url("/one"));

    recorder->events.clear();
    view->goForward();
    waitForLoad();
    EXPECT_EQ(js("document.title"), "two");

    recorder->events.clear();
    js("away()");
    waitForLoad();
    EXPECT_EQ(js("location.search"), "?again");
    EXPECT_FALSE(view->canGoForward());

    // A refused reload leaves the page as it was and nothing loading.
    recorder->policy = [](web::WebView&, const URLRequest&) { return false; };
    view->reload();
    ASSERT_TRUE(waitFor([&] { return !view->isLoading(); }));
    EXPECT_EQ(js("location.search"), "?again");
}

TEST_F(WebViewTest, UnreachableServerFailsTheLoad) {
    std::string address;
    {
        testsupport::LoopbackServer gone;
        address = gone.url("/nothing");
    }
    load(address);
    ASSERT_EQ(recorder->events.size(), 3u);
    EXPECT_EQ(recorder->events[1], "start");
    EXPECT_TRUE(recorder->events[2] == "fail -1004" || recorder->events[2] == "fail -1009") << recorder->events[2];
}

TEST_F(WebViewTest, HtmlStringModernScriptAndAGoneDelegate) {
    view->loadHTMLString("<title>12345</title><ul id=l></ul><script>"
                         "const items = ['一', '二'].map((t, i) => `<li class=\"c${i}\">${t}</li>`);"
                         "document.querySelector('#l').innerHTML = items.join('');"
                         "let clicked = [];"
                         "document.getElementById('l').addEventListener('click', e => clicked.push(e.target.className));"
                         "document.querySelector('.c1').click();"
                         "</script>",
                         "12345");
    ASSERT_TRUE(waitFor([this] { return recorder->ended(); }));
    EXPECT_EQ(recorder->asked.at(0).URL, "about:blank");
    EXPECT_EQ(js("document.title + ' ' + document.querySelectorAll('li').length + ' ' + clicked"), "12345 2 c1");

    recorder.reset();
    view->loadHTMLString("<title>again</title>", "http://127.0.0.1:1/base/");
    ASSERT_TRUE(waitFor([this] { return !view->isLoading(); }));
    EXPECT_EQ(js("document.title + ' ' + new URL('x', location.href)"), "again http://127.0.0.1:1/base/x");
    EXPECT_EQ(view->scrollView()->superview().get(), view.get());
}

TEST_F(WebViewTest, PagesSeeTheDefaultUserAgentBeforeAndAfterTheAppRegistersItsOwn) {
    const std::string platformAgent = web::WebView::defaultUserAgent();
    EXPECT_FALSE(platformAgent.empty());
    load("about:blank");
    EXPECT_EQ(js("navigator.userAgent"), platformAgent);

    core::UserDefaults::standard().registerDefaults(core::Value{{"UserAgent", platformAgent + " App 2.0"}});
    EXPECT_EQ(web::WebView::defaultUserAgent(), platformAgent + " App 2.0");
    auto fresh = std::make_shared<web::WebView>(ui::Rect(0, 0, 320, 480));
    EXPECT_EQ(fresh->stringByEvaluatingJavaScriptFromString("navigator.userAgent"), platformAgent + " App 2.0");
}

TEST_F(WebViewTest, AGbkPageDeclaredInItsMetaReadsAsChinese) {
    // "中文" in GBK, with no charset in the reply's headers.
    const std::string gbk = "\xD6\xD0\xCE\xC4";
    server.route("GET", "/gbk.html", ScriptedReply{}.withBody("<meta charset=\"gbk\"><title>" + gbk + "</title>")
                                         .withContentType("text/html"));
    load(server.url("/gbk.html"));
    EXPECT_EQ(js("document.title"), "中文");
}

TEST_F(WebViewTest, APageThatNeverAnswersGivesNothingAndTheAppGoesOn) {
    view->loadHTMLString("<title>busy</title>", "");
    ASSERT_TRUE(waitFor([this] { return recorder->ended(); }));
    // The app's own limit, not the minute the tests give a busy engine.
    ::setenv("VORNDAL_WEB_ANSWER_TIME_LIMIT", "5", 1);
    EXPECT_EQ(js("for (;;) {}"), "");
}

// The page script's channel: calls from documents that hold the script reach the delegate while
// the page waits, and scripts evaluated meanwhile run before the call returns.
TEST_F(WebViewTest, PageScriptCallsAreAnsweredBeforeThePageGoesOn) {
    view->setPageScript("window.callNative = function (url) { send(url); return window.answer; };", {server.url("")});
    recorder->policy = [](web::WebView& webView, const URLRequest& request) {
        if (request.fromPageScript) {
            webView.stringByEvaluatingJavaScriptFromString("window.answer = " + core::Value(request.URL).dump() + ";");
        }
        return true;
    };
    server.route("GET", "/page.html", html("<script>var first = callNative('x:1');</script>"
                                           "<iframe src=\"/frame.html\"></iframe>"));
    server.route("GET", "/frame.html", html("<script>var fromFrame = callNative('x:frame');</script>"));
    load(server.url("/page.html"));
    EXPECT_EQ(js("first"), "x:1");
    ASSERT_TRUE(waitFor([&] { return js("frames[0].fromFrame") == "x:frame"; }));
    const auto& call = recorder->asked.at(1);
    EXPECT_TRUE(call.fromPageScript);
    EXPECT_EQ(call.URL, "x:1");
    EXPECT_EQ(call.requestingDocumentURL, server.url("/page.html"));
    EXPECT_EQ(call.mainDocumentURL, server.url("/page.html"));
    EXPECT_TRUE(call.fromMainFrame);
    EXPECT_EQ(recorder->asked.back().requestingDocumentURL, server.url("/frame.html"));
    EXPECT_EQ(recorder->asked.back().mainDocumentURL, server.url("/page.html"));
    EXPECT_FALSE(recorder->asked.back().fromMainFrame);

    // Other origins get no script, a hand-made prompt proves nothing, and a page's own prompt
    // gets no answer.
    const std::string foreign = "http://localhost:" + std::to_string(server.port());
    server.route("GET", "/foreign.html", html("<script>var has = typeof callNative;"
                                              "var lines = '\\n1\\n' + location.href + '\\n' + location.href + '\\nx:forged';"
                                              "var got = [prompt('vorndal-page-channel 0000' + lines),"
                                              "           prompt('vorndal-page-channel ' + lines)];"
                                              "</script>"));
    const auto asked = recorder->asked.size();
    load(foreign + "/foreign.html");
    EXPECT_EQ(js("has + ' ' + got.join(',')"), "undefined ,");
    EXPECT_EQ(recorder->asked.size(), asked + 1);
}

// A page waiting in a channel call and an app reading that page as its load finishes never wait on
// each other: the app answers the call while it waits.
TEST_F(WebViewTest, TheFinishHandlerAnswersThePagesCallsWhileItReadsThePage) {
    view->setPageScript("window.callNative = function (url) { send(url); return window.answer; };", {server.url("")});
    recorder->policy = [&](web::WebView& webView, const URLRequest& request) {
        if (request.fromPageScript) {
            webView.stringByEvaluatingJavaScriptFromString("window.answer = " + core::Value(request.URL).dump() + ";");
        }
        return true;
    };
    std::vector<std::string> readOnFinish;
    recorder->onLoadEvent = [&](web::WebView& webView, const std::string& event) {
        if (event == "finish") readOnFinish.push_back(webView.stringByEvaluatingJavaScriptFromString("window.finished = document.title"));
    };
    server.route("GET", "/onload.html", html("<title>T</title><script>var got = [];"
                                             "onload = function () {"
                                             "  got.push(callNative('x:load'));"
                                             "  setTimeout(function () { got.push(callNative('x:timer')); }, 0);"
                                             "};</script>"));
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        view->loadRequest(URLRequest{server.url("/onload.html"), {}, {}});
        ASSERT_TRUE(waitFor([&] { return readOnFinish.size() == static_cast<size_t>(round) + 1; }));
        ASSERT_TRUE(waitFor([&] { return js("got.join(',')") == "x:load,x:timer"; }));
        EXPECT_EQ(js("window.finished"), "T");
    }
    EXPECT_EQ(readOnFinish, std::vector<std::string>(10, "T"));
}

// A page that moves on as its load ends while it calls the app from timers: the delegate hears each
// load end before it is asked about the next navigation, and may read the page from every call it
// gets, since none comes while the engine holds the page's calls back (a read that met a waiting
// page would come back empty after the whole answer limit, and the page's process would be ended).
TEST_F(WebViewTest, EachLoadEndsBeforeTheNextNavigationAndThePageCanBeReadFromEveryCall) {
    net::Reachability::shared().setProbe([] { return net::NetworkStatus::reachableViaWiFi; });
    view->setPageScript("window.callNative = function (url) { send(url); };", {server.url("")});
    const auto movingOn = [](const std::string& title, const std::string& next) {
        return html("<title>" + title + "</title><script>"
                    "function call() { callNative('x:timer'); }"
                    "onload = function () {"
                    "  setTimeout(call, 0); setTimeout(call, 1); setTimeout(call, 5); setInterval(call, 1);"
                    "  location.href = '" + next + "';"
                    "};</script>");
    };
    const std::string unreachable = testsupport::closedPortURL("/second.html");
    server.route("GET", "/first.html", movingOn("first", "/second.html"));
    server.route("GET", "/failing.html", movingOn("failing", unreachable));
    server.route("GET", "/second.html", html("<title>second</title>"));
    std::vector<std::string> reads;
    const auto read = [&](web::WebView& webView) {
        reads.push_back(webView.stringByEvaluatingJavaScriptFromString("'read ' + document.title"));
    };
    recorder->policy = [&](web::WebView& webView, const URLRequest& request) {
        if (!request.fromPageScript) read(webView);
        return true;
    };
    recorder->onLoadEvent = [&](web::WebView& webView, const std::string&) { read(webView); };

    // The page that moves on (at /<title>.html), where it goes, and how that load ends for the
    // delegate, with the page shown then.
    struct Case {
        std::string title;
        std::string next;
        std::string end;
        std::string titleAtEnd;
    };
    for (const auto& c : std::vector<Case>{{"first", server.url("/second.html"), "finish", "second"},
                                           {"failing", unreachable, "fail -1004", "failing"}}) {
        const std::string address = server.url("/" + c.title + ".html");
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE(c.title + " round " + std::to_string(round));
            recorder->events.clear();
            reads.clear();
            view->loadRequest(URLRequest{address, {}, {}});
            ASSERT_TRUE(waitFor([this] {
                return std::count_if(recorder->events.begin(), recorder->events.end(), Recorder::isEnd) == 2 &&
                       !view->isLoading();
            }));
            std::vector<std::string> heard;
            for (const auto& event : recorder->events) {
                if (event.rfind("ask x:", 0) != 0) heard.push_back(event);
            }
            EXPECT_EQ(heard, (std::vector<std::string>{"ask " + address, "start", "finish", "ask " + c.next, "start", c.end}));
            // Every read is answered. A load's end and the next navigation's check both come while the
            // page that ended shows (the navigation waits for the delegate); a start may come once the
            // engine shows the new page.
            ASSERT_EQ(reads.size(), 6u);
            for (const auto& answer : reads) EXPECT_EQ(answer.rfind("read ", 0), 0u) << answer;
            EXPECT_EQ(reads[2], "read " + c.title);
            EXPECT_EQ(reads[3], "read " + c.title);
            EXPECT_EQ(reads[5], "read " + c.titleAtEnd);
        }
    }
}

// A script's completion comes from the run loop, not from inside the engine's answer, where the
// engine holds the page's calls back: the page, calling the app from a timer its script set, can
// be read by the completion itself or by the delegate of a load the completion asks for (a read
// that met the waiting page would come back empty after the whole answer limit).
TEST_F(WebViewTest, ACompletionCanReadThePageWhileThePageCallsTheApp) {
    view->setPageScript("window.callNative = function (url) { send(url); };", {server.url("")});
    server.route("GET", "/first.html", html("<title>first</title>"));
    server.route("GET", "/second.html", html("<title>second</title>"));
    std::vector<std::string> reads;
    const auto read = [&](web::WebView& webView) { reads.push_back(webView.stringByEvaluatingJavaScriptFromString("document.title")); };
    recorder->policy = [&](web::WebView& webView, const URLRequest& request) {
        if (request.URL == server.url("/second.html")) read(webView);
        return true;
    };
    const std::vector<std::function<void(web::WebView&)>> fromCompletion{
        read, [&](web::WebView& webView) { webView.loadRequest(URLRequest{server.url("/second.html"), {}, {}}); }};
    for (size_t c = 0; c < fromCompletion.size(); ++c) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE((c == 0 ? "reads the page, round " : "asks for a load, round ") + std::to_string(round));
            load(server.url("/first.html"));
            reads.clear();
            bool completed = false;
            view->evaluateJavaScript("setTimeout(function () { callNative('x:timer'); }, 0); document.title",
                                     [&](const std::string& title) {
                                         EXPECT_EQ(title, "first");
                                         fromCompletion[c](*view);
                                         completed = true;
                                     });
            ASSERT_TRUE(waitFor([&] { return completed && !view->isLoading(); }));
            EXPECT_EQ(reads, std::vector<std::string>{"first"});
        }
    }
}

// Completions and the delegate's load events come in the order the engine reported them, and all
// of them before native code's next load is asked about.
TEST_F(WebViewTest, CompletionsComeInTheEnginesOrderAmongTheLoadEvents) {
    recorder->events.clear();
    view->loadHTMLString("<title>first</title>", "");
    // Only the engine runs here, not the run loop: what the delegate is to hear waits.
    ASSERT_TRUE(web::MainContextSource::pumpUntil([&] { return !view->isLoading(); }, 60));
    view->evaluateJavaScript("document.title", [&](const std::string& title) { recorder->events.push_back("completion " + title); });
    // The engine answers scripts in turn: the first is answered when this one is.
    EXPECT_EQ(js("document.title"), "first");
    EXPECT_EQ(recorder->events, std::vector<std::string>{"ask about:blank"});
    view->loadHTMLString("<title>second</title>", "");
    waitForLoad();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"ask about:blank", "start", "finish", "completion first",
                                                          "ask about:blank", "start", "finish"}));
}

// The channel's module is looked for beside the executable (where the other tests find it) or where
// the environment says; without it, the page script's calls fail with a clear error and reach nothing.
// The engine looks once per process, so the test runs in a process of its own.
TEST_F(WebViewTest, WithoutTheChannelModuleCallsFailWithAClearError) {
    testsupport::inFreshProcess([&] {
        const auto empty = std::filesystem::path(::testing::TempDir()) / "no-web-extensions";
        std::filesystem::create_directories(empty);
        ::setenv("VORNDAL_WEB_EXTENSIONS_DIR", empty.c_str(), 1);
        view->setPageScript("window.callNative = function (url) { send(url); };", {server.url("")});
        server.route("GET", "/page.html", html("<script>var error = 'none';"
                                               "try { callNative('x:1'); } catch (e) { error = e.message; }</script>"));
        load(server.url("/page.html"));
        EXPECT_EQ(js("error"), "the app cannot be called: its page channel is missing");
        EXPECT_EQ(recorder->asked.size(), 1u);
        EXPECT_FALSE(recorder->asked.front().fromPageScript);
    });
}

// What the toolkit and the engine say about GL and accessibility switched off on purpose stays out
// of the terminal, from this process and the web process alike; any other message is still written.
TEST_F(WebViewTest, ExpectedEngineMessagesStayQuietAndOthersAreWritten) {
    ::setenv("GDK_DEBUG", "gl-disable", 1);
    ::setenv("GTK_A11Y", "none", 1);
    server.route("GET", "/page.html", html("<title>t</title>"));
    ::testing::internal::CaptureStderr();
    load(server.url("/page.html"));
    g_warning("a warning nobody expected");
    const std::string written = ::testing::internal::GetCapturedStderr();
    for (const char* expected : {"GskGLRenderer", "Disabled hardware acceleration", "a11y bus"}) {
        EXPECT_EQ(written.find(expected), std::string::npos) << written;
    }
    EXPECT_NE(written.find("a warning nobody expected"), std::string::npos) << written;
}

TEST_F(WebViewTest, DrawsTheEnginesPictureOfThePage) {
    server.route("GET", "/red.html", html("<body style=\"margin:0;background:#f00\"></body>"));
    load(server.url("/red.html"));
    // Taken after every finished load, and on request.
    ASSERT_TRUE(waitFor([&] { return view->snapshot() != nullptr; }));
    const auto afterLoad = view->snapshot();
    ASSERT_TRUE(view->updateSnapshot());
    const auto picture = view->snapshot();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size().width, 320);
    EXPECT_EQ(picture->size().height, 480);
    // Both pictures are the page's own colours, in the toolkit's pixel order (RGBA).
    const std::vector<std::uint8_t> red{255, 0, 0, 255};
    for (const auto& taken : {afterLoad, picture}) {
        ASSERT_EQ(taken->pixels().size(), 320u * 480u * 4u);
        EXPECT_EQ(std::vector<std::uint8_t>(taken->pixels().begin(), taken->pixels().begin() + 4), red);
        EXPECT_EQ(std::vector<std::uint8_t>(taken->pixels().end() - 4, taken->pixels().end()), red);
    }
    ui::DrawingContext context;
    view->drawRect(context, view->bounds());
    EXPECT_FALSE(context.operations().empty());
}

// The app's own pages come from the resources' pages folder and from nowhere else. The app reads its
// resources once per process: the test adds pages in a process of its own.
TEST_F(WebViewTest, LocalPagesStayInsideTheirFolder) {
    testsupport::inFreshProcess([&] {
        const auto resources = testsupport::useResources({});
        std::filesystem::create_directories(resources / "pages" / "help");
        std::ofstream(resources / "pages" / "help" / "faq.html") << "<title>常见问题</title>";
        std::ofstream(resources / "secret.txt") << "no";
        std::filesystem::create_symlink(resources / "secret.txt", resources / "pages" / "link.html");

        const std::string base = std::string(web::LocalPages::kScheme) + ":///";
        EXPECT_EQ(web::LocalPages::fileFor(base + "help/faq.html"), std::filesystem::canonical(resources / "pages/help/faq.html"));
        for (const std::string& outside : {base + "../secret.txt", base + "help/%2E%2E/%2E%2E/secret.txt", base + "link.html",
                                           base + "help", base, std::string(web::LocalPages::kScheme) + "://host/help/faq.html",
                                           std::string("file:///etc/passwd")}) {
            EXPECT_FALSE(web::LocalPages::fileFor(outside)) << outside;
        }

        load(base + "help/faq.html");
        EXPECT_EQ(js("document.title"), "常见问题");
        // A page from the network cannot frame them: the engine makes no frame, as for a file.
        server.route("GET", "/framing.html", html("<iframe src=\"" + base + "help/faq.html\"></iframe>"));
        load(server.url("/framing.html"));
        EXPECT_EQ(js("String(frames.length)"), "0");
        load(base + "../secret.txt");
        EXPECT_EQ(recorder->events.back().rfind("fail", 0), 0u);
    });
}

}  // namespace
