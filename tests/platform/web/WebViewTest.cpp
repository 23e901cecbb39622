#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/net/Cookie.h"
#include "platform/net/CookieStore.h"
#include "platform/web/WebView.h"
#include "tests/support/LoopbackServer.h"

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
    void webViewDidStartLoad(web::WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(web::WebView&) override { events.push_back("finish"); }
    void webView(web::WebView&, const core::Error& error) override { events.push_back("fail " + std::to_string(error.code)); }

    bool ended() const {
        return !events.empty() && (events.back() == "finish" || events.back().rfind("fail", 0) == 0);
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
    void waitForLoad() {
        ASSERT_TRUE(core::RunLoop::main().runUntil([this] { return recorder->ended() && !view->isLoading(); }, 10));
    }
    std::string js(const std::string& script) { return view->stringByEvaluatingJavaScriptFromString(script); }

    testsupport::LoopbackServer server;
    std::shared_ptr<web::WebView> view;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(WebViewTest, LoadsOverHttpWithTheSharedCookiesAndFetchesScriptsTheSameWay) {
    const auto cookie = net::Cookie::create("AUTHKEY", "k1", "127.0.0.1", "/");
    ASSERT_TRUE(cookie);
    net::CookieStore::shared().setCookie(*cookie);
    server.route("GET", "/page.html", html("<title>首页</title><script src=\"/app.js\"></script>"
                                           "<script>var afterScript = fromFile + '|' + document.cookie;</script>")
                                          .withHeader("Set-Cookie", "seen=1; Path=/")
                                          .withHeader("Set-Cookie", "secret=s; Path=/; HttpOnly"));
    server.route("GET", "/app.js", ScriptedReply{}.withBody("var fromFile = 'js';").withContentType("application/javascript"));

    load(server.url("/page.html"));

    EXPECT_EQ(recorder->events, (std::vector<std::string>{"ask " + server.url("/page.html"), "start", "finish"}));
    EXPECT_EQ(js("document.title"), "首页");
    EXPECT_EQ(js("afterScript"), "js|AUTHKEY=k1; seen=1");
    EXPECT_EQ(server.requestsFor("/page.html").at(0).header("Cookie"), "AUTHKEY=k1");
    EXPECT_NE(server.requestsFor("/app.js").at(0).header("Cookie")->find("secret=s"), std::string::npos);
    EXPECT_EQ(view->request().URL, server.url("/page.html"));
    EXPECT_FALSE(view->canGoBack());
}

TEST_F(WebViewTest, DelegateAnswersAFrameRequestFromInsideAppendChild) {
    recorder->policy = [](web::WebView& webView, const URLRequest& request) {
        if (request.URL.rfind("easy-js:", 0) != 0) return true;
        webView.stringByEvaluatingJavaScriptFromString("window.reply = '" + request.requestingDocumentURL + "';");
        return false;
    };
    server.route("GET", "/bridge.html", html("<script>"
                                             "var f = document.createElement('iframe'); f.src = 'easy-js:I:m';"
                                             "document.documentElement.appendChild(f); document.documentElement.removeChild(f);"
                                             "var got = window.reply;</script>"));
    load(server.url("/bridge.html"));
    EXPECT_EQ(js("got"), server.url("/bridge.html"));
    EXPECT_EQ(recorder->asked.back().URL, "easy-js:I:m");
    EXPECT_EQ(recorder->asked.back().mainDocumentURL, server.url("/bridge.html"));
}

TEST_F(WebViewTest, RedirectIsAskedAboutAndARefusedOneNeverShows) {
    server.route("GET", "/start", ScriptedReply{}.withStatus(302).withHeader("Location", "/mobile/login.html"));
    server.route("GET", "/mobile/login.html", html("<title>login</title>"));
    recorder->policy = [](web::WebView&, const URLRequest& request) {
        return request.URL.find("mobile/login.html") == std::string::npos;
    };
    load(server.url("/start"));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"ask " + server.url("/start"), "start",
                                                          "ask " + server.url("/mobile/login.html"), "fail -999"}));
    EXPECT_EQ(server.requestsFor("/mobile/login.html").size(), 0u);

    recorder->policy = nullptr;
    load(server.url("/start"));
    EXPECT_EQ(js("document.title"), "login");
    EXPECT_EQ(view->request().URL, server.url("/mobile/login.html"));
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

    recorder->events.clear();
    view->goForward();
    waitForLoad();
    EXPECT_EQ(js("document.title"), "two");

    recorder->events.clear();
    js("away()");
    waitForLoad();
    EXPECT_EQ(js("location.search"), "?again");
    EXPECT_FALSE(view->canGoForward());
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

TEST_F(WebViewTest, HtmlStringAndAGoneDelegate) {
    view->loadHTMLString("<title>12345</title>", "12345");
    ASSERT_TRUE(core::RunLoop::main().runUntil([this] { return recorder->ended(); }, 5));
    EXPECT_EQ(js("document.title"), "12345");

    recorder.reset();
    view->loadHTMLString("<title>again</title>", "");
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(js("document.title + ' ' + location.href"), "again about:blank");
    EXPECT_EQ(view->scrollView()->superview().get(), view.get());
}

}  // namespace
