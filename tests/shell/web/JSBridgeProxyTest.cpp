#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/net/Url.h"
#include "platform/web/WebView.h"
#include "shell/web/JSBridgeCallback.h"
#include "shell/web/JSBridgeProxy.h"
#include "shell/web/WebBridge.h"
#include "tests/shell/web/WebTestFixture.h"

namespace {

using testsupport::html;

// A native object with four methods that records its calls and answers what the test says.
class Probe : public JSBridgeObject {
public:
    struct Call {
        std::string method;
        std::vector<JSBridgeArgument> arguments;
    };
    std::vector<Call> calls;
    std::function<JSBridgeResult()> answer;
    std::vector<std::string>* log = nullptr;

    std::vector<std::string> methodNames() const override { return {"ping", "echo:", "pair::", "keep:"}; }
    std::optional<JSBridgeResult> invoke(const std::string& method, std::vector<JSBridgeArgument> arguments) override {
        const auto names = methodNames();
        if (std::find(names.begin(), names.end(), method) == names.end()) return std::nullopt;
        if (log) log->push_back("native " + method);
        calls.push_back({method, std::move(arguments)});
        return answer ? answer() : JSBridgeResult::nothing();
    }
};

class Recorder : public web::WebViewDelegate {
public:
    std::vector<web::URLRequest> asked;
    std::vector<std::string>* log = nullptr;
    bool answer = true;
    int starts = 0;
    int ends = 0;

    bool webView(web::WebView&, const web::URLRequest& request, web::NavigationType) override {
        asked.push_back(request);
        if (log) log->push_back("ask " + request.URL);
        return answer;
    }
    void webViewDidStartLoad(web::WebView&) override { ++starts; }
    void webViewDidFinishLoad(web::WebView&) override { ++ends; }
    void webView(web::WebView&, const core::Error&) override { ++ends; }

    std::vector<std::string> bridgeURLs() const {
        std::vector<std::string> urls;
        for (const auto& request : asked) {
            if (request.URL.starts_with("easy-js:")) urls.push_back(request.URL);
        }
        return urls;
    }
};

// Sits between the view and the proxy and records the page-script calls the view hands over, which
// the proxy keeps from its real delegate.
class ChannelTap : public web::WebViewDelegate {
public:
    ChannelTap(std::shared_ptr<JSBridgeProxy> proxy, std::shared_ptr<Recorder> recorder)
        : proxy_(std::move(proxy)), recorder_(std::move(recorder)) {}

    bool webView(web::WebView& view, const web::URLRequest& request, web::NavigationType type) override {
        if (request.fromPageScript) recorder_->asked.push_back(request);
        return proxy_->webView(view, request, type);
    }
    void webViewDidStartLoad(web::WebView& view) override { proxy_->webViewDidStartLoad(view); }
    void webViewDidFinishLoad(web::WebView& view) override { proxy_->webViewDidFinishLoad(view); }
    void webView(web::WebView& view, const core::Error& error) override { proxy_->webView(view, error); }

private:
    std::shared_ptr<JSBridgeProxy> proxy_;
    std::shared_ptr<Recorder> recorder_;
};

// A page helper that records what the native side sets as the return value.
constexpr const char* kHelpers = R"(<script>
var seen = [], stored;
if (window.EasyJS) Object.defineProperty(EasyJS, 'retValue', { configurable: true,
    get: function () { return stored; }, set: function (v) { seen.push(String(v)); stored = v; } });
var bridge = typeof window.EasyJS + ' ' + typeof window.Probe;
</script>)";

// A page that replaces every built-in a bridge call might pass through, before the call and again
// while it runs, keeps every text they see, makes one call of its own, and then replays each kept
// text as a prompt, also with its own origin swapped for TRUSTED; it asks for /done when through.
constexpr const char* kHostile = R"(<script>
var captured = [], apply = Reflect.apply, layers = 0;
function keep(v) { if (typeof v === 'string' || v instanceof String) captured.push(String(v)); }
function hook(owner, name) {
    var original = owner[name];
    owner[name] = function () {
        keep(this);
        for (var i = 0; i < arguments.length; i++) keep(arguments[i]);
        if (name === 'encodeURIComponent' && layers++ < 3) hookAll();
        var result = apply(original, this, arguments);
        keep(result);
        return result;
    };
}
function hookAll() {
    hook(Function.prototype, 'call'); hook(Function.prototype, 'apply'); hook(Function.prototype, 'bind');
    hook(window, 'prompt'); hook(JSON, 'stringify'); hook(window, 'encodeURIComponent');
    hook(String.prototype, 'split'); hook(String.prototype, 'indexOf');
}
hookAll();
var own = window.Probe ? Probe.echo('own') : 'no bridge';
var here = location.protocol + '//' + location.host;
captured.slice().forEach(function (text) {
    prompt(text);
    prompt(text.split(here).join(TRUSTED));
});
var blank = document.createElement('iframe');
document.documentElement.appendChild(blank);
var channel = blank.contentWindow.__vorndalPageChannel;
if (channel) channel('easy-js:Probe:echo%3A:s%3Ablank');
new Image().src = '/done';
</script>)";

class JSBridgeProxyTest : public testsupport::WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        view = std::make_shared<web::WebView>(ui::Rect(0, 0, 320, 480));
        proxy = std::make_shared<JSBridgeProxy>();
        recorder = std::make_shared<Recorder>();
        probe = std::make_shared<Probe>();
        proxy->setRealDelegate(recorder);
        proxy->registerInterface(probe, "Probe");
        proxy->attachTo(view);
        tap = std::make_shared<ChannelTap>(proxy, recorder);
        view->setDelegate(tap);
        server.route("GET", "/page.html", html(std::string("<title>t</title>") + kHelpers));
    }

    void load(const std::string& url) {
        const int before = recorder->ends;
        view->loadRequest(web::URLRequest{url, {}, {}});
        ASSERT_TRUE(waitFor([&] { return recorder->ends > before && !view->isLoading(); }));
    }
    std::string js(const std::string& script) { return view->stringByEvaluatingJavaScriptFromString(script); }
    static std::string literal(const std::string& text) { return core::Value(text).dump(); }
    static std::string encoded(const std::string& text) { return net::percentEscape(text, net::Escaping::unreserved); }
    // A call exactly as the page script's channel hands it over from the test page.
    void sendFromPage(const std::string& url) {
        proxy->webView(*view, web::URLRequest{url, server.url("/page.html"), server.url("/page.html"), true, true},
                       web::NavigationType::Other);
    }

    std::shared_ptr<web::WebView> view;
    std::shared_ptr<JSBridgeProxy> proxy;
    std::shared_ptr<ChannelTap> tap;
    std::shared_ptr<Recorder> recorder;
    std::shared_ptr<Probe> probe;
};

TEST_F(JSBridgeProxyTest, PageCallsTravelInTheFixedWireFormat) {
    proxy->registerInterface(WebBridge::sharedBridge(), "PerchNookInterface");
    EXPECT_EQ(proxy->injectionScript(),
              "EasyJS.inject(\"PerchNookInterface\", [\"lastStepPage\", \"refreshOnlineShop\", \"finish\", \"share::::\", "
              "\"getBssAccount\", \"getAccount\", \"getNickName\", \"getLoginInfo\", \"getDeviceId\", \"login\", "
              "\"getVorndal\", \"refreshUserInfo\", \"getUserInfo\", \"loadUrlInNewWindow:\", \"quollVorndalinPay::::::\", "
              "\"charge:\", \"createDownloadTask:::::::::\", \"openLocalPage::::\", \"installApp:\", \"suspendPerchNook\"]);"
              "EasyJS.inject(\"Probe\", [\"ping\", \"echo:\", \"pair::\", \"keep:\"]);");
    load(server.url("/page.html"));
    ASSERT_EQ(js("bridge"), "object object");

    js("Probe.ping()");
    js("PerchNookInterface.share('x', 'a:b', 'http://l', '')");
    js("PerchNookInterface.quollVorndalinPay('13800000000', '月包', 'A1', '10', 'web', '998')");
    js("Probe.echo(undefined)");

    const auto urls = recorder->bridgeURLs();
    ASSERT_EQ(urls.size(), 4u);
    EXPECT_EQ(urls[0], "easy-js:Probe:ping");
    EXPECT_EQ(urls[1], "easy-js:PerchNookInterface:share%3A%3A%3A%3A:s%3Ax%3As%3Aa%253Ab%3As%3Ahttp%253A%252F%252Fl%3As%3A");
    EXPECT_EQ(urls[2], "easy-js:PerchNookInterface:quollVorndalinPay%3A%3A%3A%3A%3A%3A:"
                       "s%3A13800000000%3As%3A%25E6%259C%2588%25E5%258C%2585%3As%3AA1%3As%3A10%3As%3Aweb%3As%3A998");
    EXPECT_EQ(urls[3], "easy-js:Probe:echo%3A:s%3Aundefined");
    // The page's own document asked, inside itself; no frame ever loaded.
    EXPECT_EQ(recorder->asked.back().requestingDocumentURL, server.url("/page.html"));
    EXPECT_EQ(recorder->asked.back().mainDocumentURL, server.url("/page.html"));
    EXPECT_EQ(recorder->starts, 1);
}

TEST_F(JSBridgeProxyTest, ArgumentTextsReachTheNativeMethodUnchanged) {
    load(server.url("/page.html"));
    const std::vector<std::string> samples = {":", "%", "%25", "a:b%3A", "/?#&=+", "\"'\\", "中文 text", "", "😀",
                                              "line\nbreak"};
    for (const auto& sample : samples) {
        probe->calls.clear();
        js("Probe.echo(" + literal(sample) + ")");
        ASSERT_EQ(probe->calls.size(), 1u) << sample;
        ASSERT_EQ(probe->calls[0].arguments.size(), 1u);
        EXPECT_EQ(probe->calls[0].arguments[0].text, sample);
    }
}

TEST_F(JSBridgeProxyTest, ResultsReachThePageAsTheirTextOrUndefined) {
    load(server.url("/page.html"));
    const std::vector<std::string> texts = {"ios_vornDal", "a\"b\\c", "two\nlines", "\u2028", "😀 中文", "%41", "true"};
    for (const auto& text : texts) {
        probe->answer = [text] { return JSBridgeResult::of(text); };
        EXPECT_EQ(js("var r = Probe.ping(); typeof r === 'string' ? r : 'not text'"), text);
    }
    // The value travels escaped down to letters, digits and "-._~".
    js("seen = []");
    probe->answer = [] { return JSBridgeResult::of(std::string("a b/ü~")); };
    js("Probe.ping()");
    EXPECT_EQ(js("seen.join('|')"), "a%20b%2F%C3%BC~|undefined");

    struct Case {
        JSBridgeResult result;
        std::string seen;
    };
    const std::vector<Case> cases = {
        {JSBridgeResult::null(), "null|undefined"},
        {JSBridgeResult::of(std::string()), "|undefined"},
        {JSBridgeResult::nothing(), "undefined"},
    };
    for (const auto& c : cases) {
        js("seen = []");
        probe->answer = [result = c.result] { return result; };
        EXPECT_EQ(js("typeof Probe.ping()"), "undefined");
        EXPECT_EQ(js("seen.join('|')"), c.seen);
    }
}

// Bytes that are not UTF-8 reach the page as U+FFFD: a result and a callback's value both decode.
TEST_F(JSBridgeProxyTest, NativeTextsThatAreNotUtf8ReachThePageAsReplacementCharacters) {
    load(server.url("/page.html"));
    struct Case {
        std::string native;
        std::string page;
    };
    const std::vector<Case> cases = {
        {"a\xFF" "b", "a\uFFFD" "b"},
        {"\xE4\xB8", "\uFFFD\uFFFD"},            // a character cut short
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xC0\xAF!", "\uFFFD\uFFFD!"},          // an overlong form
    };
    js("var got = []; Probe.keep(function (v) { got.push(v); })");
    ASSERT_EQ(probe->calls.size(), 1u);
    const auto callback = probe->calls[0].arguments.at(0).callback;
    ASSERT_TRUE(callback);
    for (const auto& c : cases) {
        probe->answer = [&] { return JSBridgeResult::of(c.native); };
        EXPECT_EQ(js("Probe.ping()"), c.page);
        js("got = []");
        callback->execute(c.native);
        EXPECT_EQ(js("got.join('|')"), c.page);
    }
}

TEST_F(JSBridgeProxyTest, NativeCodeCallsBackIntoPageFunctions) {
    load(server.url("/page.html"));
    js("var got = []; Probe.pair(function (a, b) { got.push('first ' + a + ' ' + b); return 'r'; },"
       "                         function (a) { got.push('second ' + a); })");
    ASSERT_EQ(probe->calls.size(), 1u);
    const auto& arguments = probe->calls[0].arguments;
    ASSERT_EQ(arguments.size(), 2u);
    ASSERT_TRUE(arguments[0].callback && arguments[1].callback);
    const auto first = arguments[0].callback;
    const auto second = arguments[1].callback;
    // Two functions passed in one millisecond keep their own ids.
    EXPECT_NE(first->funcID(), second->funcID());
    EXPECT_TRUE(std::regex_match(first->funcID(), std::regex("__cb[0-9]+")));

    EXPECT_EQ(first->script({"a b", "中"}),
              "EasyJS.invokeCallback(\"" + first->funcID() + "\", false, \"a%20b\", \"%E4%B8%AD\");");
    EXPECT_EQ(first->script({}), "EasyJS.invokeCallback(\"" + first->funcID() + "\", false);");
    first->execute(std::vector<std::string>{"a b", "中\"%"});
    second->execute("x");
    second->execute();
    EXPECT_EQ(js("got.join('|')"), "first a b 中\"%|second x|second undefined");

    // Kept until a call asks to remove it.
    const std::string stored = "typeof EasyJS.__callbacks['" + second->funcID() + "']";
    EXPECT_EQ(js(stored), "function");
    second->removeAfterExecute = true;
    EXPECT_EQ(second->script({}), "EasyJS.invokeCallback(\"" + second->funcID() + "\", true);");
    second->execute("y");
    EXPECT_EQ(js(stored), "undefined");
    EXPECT_EQ(js("got.join('|')"), "first a b 中\"%|second x|second undefined|second y");

    // A new document drops the functions of the old one, and the handle reaches nothing there, not
    // even a function the new document keeps under the same id.
    load(server.url("/page.html"));
    EXPECT_EQ(js("typeof EasyJS.__callbacks['" + first->funcID() + "']"), "undefined");
    js("var hit = 'no'; EasyJS.__callbacks['" + first->funcID() + "'] = function () { hit = 'yes'; }");
    first->execute("late");
    EXPECT_EQ(js("hit"), "no");
    view.reset();
    first->execute("gone");
}

TEST_F(JSBridgeProxyTest, OnlyTheBridgesOwnCallbackIdsAreAccepted) {
    EXPECT_TRUE(JSBridgeCallback::isCallbackID("__cb1700000000000000001"));
    for (const char* id : {"", "__cb", "cb123", "__cb12a", "__cb1\");evil();//", " __cb1", "__cb1 "}) {
        EXPECT_FALSE(JSBridgeCallback::isCallbackID(id)) << id;
    }
    load(server.url("/page.html"));
    js("var evil = 0");
    sendFromPage("easy-js:Probe:keep%3A:" + encoded("f:__cb1\");evil=1;//"));
    ASSERT_EQ(probe->calls.size(), 1u);
    ASSERT_EQ(probe->calls[0].arguments.size(), 1u);
    EXPECT_FALSE(probe->calls[0].arguments[0].callback);
    EXPECT_FALSE(probe->calls[0].arguments[0].text);
    EXPECT_EQ(js("evil"), "0");
}

TEST_F(JSBridgeProxyTest, MalformedCallsLeavePositionsEmptyOrRunNothing) {
    load(server.url("/page.html"));
    struct Case {
        std::string list;  // the last field before its outer escaping
        std::vector<std::optional<std::string>> texts;
    };
    const std::vector<Case> cases = {
        {"x:1:s:b", {std::nullopt, "b"}},       // an unknown type leaves its position empty
        {"s:a:s", {"a"}},                       // a type without a value is ignored
        {"s:%E0%A4:s:ok", {std::nullopt, "ok"}},  // not UTF-8 once decoded
        {"s:%ZZ", {std::nullopt}},
        {"", {}},
    };
    for (const auto& c : cases) {
        probe->calls.clear();
        sendFromPage("easy-js:Probe:echo%3A:" + encoded(c.list));
        ASSERT_EQ(probe->calls.size(), 1u) << c.list;
        std::vector<std::optional<std::string>> texts;
        for (const auto& argument : probe->calls[0].arguments) texts.push_back(argument.text);
        EXPECT_EQ(texts, c.texts) << c.list;
    }
    // A last field that does not decode gives no arguments at all.
    probe->calls.clear();
    sendFromPage("easy-js:Probe:echo%3A:s%3A%E0");
    ASSERT_EQ(probe->calls.size(), 1u);
    EXPECT_TRUE(probe->calls[0].arguments.empty());

    // No such interface or method: nothing runs and nothing is evaluated.
    probe->calls.clear();
    probe->answer = [] { return JSBridgeResult::of(std::string("x")); };
    js("seen = []");
    EXPECT_EQ(js("typeof Nobody"), "undefined");
    for (const char* url : {"easy-js:Nobody:ping", "easy-js:Probe:pong", "easy-js:Probe", "easy-js:Probe:%E0"}) sendFromPage(url);
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_EQ(js("seen.length"), "0");
}

TEST_F(JSBridgeProxyTest, BridgeCallsNeverReachTheRealDelegateNorLoad) {
    std::vector<std::string> log;
    recorder->log = &log;
    probe->log = &log;
    load(server.url("/page.html"));
    log.clear();
    const int starts = recorder->starts;
    js("Probe.ping()");
    EXPECT_EQ(log, std::vector<std::string>{"native ping"});

    // Answered whatever the real delegate would say, and never loaded.
    recorder->answer = false;
    js("Probe.ping()");
    EXPECT_EQ(probe->calls.size(), 2u);
    recorder->answer = true;
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorder->starts, starts);
    EXPECT_FALSE(view->isLoading());

    // Other requests get the real delegate's answer, or go ahead without one.
    server.route("GET", "/next.html", html("<title>next</title>"));
    recorder->answer = false;
    js("location.href = '/next.html'");
    core::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(js("document.title"), "t");
    proxy->setRealDelegate({});
    js("location.href = '/next.html'");
    ASSERT_TRUE(waitFor([&] { return !view->isLoading() && js("document.title") == "next"; }));
}

TEST_F(JSBridgeProxyTest, PagesOutsideTheAllowListGetNoBridge) {
    server.route("GET", "/foreign-frame.html", html("<script>var f = document.createElement('iframe');"
                                                    "f.src = 'easy-js:Probe:ping';"
                                                    "document.documentElement.appendChild(f);"
                                                    "var g = document.createElement('iframe'); g.src = '/to-bridge';"
                                                    "document.documentElement.appendChild(g);</script>"));
    server.route("GET", "/to-bridge", testsupport::ScriptedReply{}.withStatus(302).withHeader("Location", "easy-js:Probe:ping"));
    server.route("GET", "/framed.html", html(std::string(kHelpers) + "<iframe src=\"" +
                                             foreignURL("/foreign-frame.html") + "\"></iframe>"));
    server.route("GET", "/redirect", testsupport::ScriptedReply{}.withStatus(302).withHeader("Location", foreignURL("/page.html")));
    server.route("GET", "/to-trusted", testsupport::ScriptedReply{}.withStatus(302).withHeader("Location", server.url("/page.html")));

    // A page on a host nobody trusts sees no bridge.
    load(foreignURL("/page.html"));
    EXPECT_EQ(js("bridge"), "undefined undefined");

    // Nor does a foreign frame inside a trusted page: its hand-made bridge address, sent directly or
    // through a redirect, is refused unanswered, while the page itself is answered.
    load(server.url("/framed.html"));
    ASSERT_TRUE(waitFor([&] {
        const auto urls = recorder->bridgeURLs();
        return server.requestsFor("/to-bridge").size() == 1 && urls.size() == 2;
    }));
    EXPECT_TRUE(probe->calls.empty());
    js("Probe.ping()");
    EXPECT_EQ(probe->calls.size(), 1u);

    // A trusted address that redirects elsewhere leaves the new page without the bridge; a trusted
    // page reached through a foreign redirect has it.
    load(server.url("/redirect"));
    EXPECT_EQ(view->request().URL, foreignURL("/page.html"));
    EXPECT_EQ(js("bridge"), "undefined undefined");
    load(foreignURL("/to-trusted"));
    EXPECT_EQ(js("bridge"), "object object");
    js("Probe.ping()");
    EXPECT_EQ(probe->calls.size(), 2u);

    // A trusted page framed by a foreign one has the objects, but its calls go unanswered.
    server.route("GET", "/calls.html", html("<script>var answered = typeof Probe + ' ' + Probe.ping();</script>"));
    server.route("GET", "/framing.html", html("<iframe src=\"" + server.url("/calls.html") + "\"></iframe>"));
    load(foreignURL("/framing.html"));
    ASSERT_TRUE(waitFor([&] {
        return std::any_of(recorder->asked.begin(), recorder->asked.end(), [&](const web::URLRequest& request) {
            return request.fromPageScript && request.requestingDocumentURL == server.url("/calls.html");
        });
    }));
    EXPECT_EQ(probe->calls.size(), 2u);

    // The same host on another port is another origin: its calls go unanswered.
    testsupport::LoopbackServer other;
    other.route("GET", "/page.html", html(kHelpers));
    load(other.url("/page.html"));
    js("Probe.ping()");
    EXPECT_EQ(probe->calls.size(), 2u);
}

// The engine, not the page, says who calls: a page on another port of a trusted host holds the
// script objects but cannot pass for the trusted page, whatever built-ins it replaces, top-level or
// framed; the trusted page's own calls still work, and it cannot forge any further call either.
TEST_F(JSBridgeProxyTest, APageCannotForgeWhoCallsWhateverBuiltInsItReplaces) {
    testsupport::LoopbackServer other;
    const std::string page = std::regex_replace(kHostile, std::regex("TRUSTED"), literal(server.url("")));
    for (auto* host : {&server, &other}) {
        host->route("GET", "/hostile.html", html(page));
        host->route("GET", "/done", html(""));
    }
    server.route("GET", "/framing.html", html("<iframe src=\"" + other.url("/hostile.html") + "\"></iframe>"));

    load(other.url("/hostile.html"));
    EXPECT_EQ(js("typeof Probe + ' ' + (captured.length > 0)"), "object true");
    ASSERT_TRUE(waitFor([&] { return other.requestsFor("/done").size() == 1; }));
    EXPECT_TRUE(probe->calls.empty());
    load(foreignURL("/framing.html"));
    ASSERT_TRUE(waitFor([&] { return other.requestsFor("/done").size() == 2; }));
    EXPECT_TRUE(probe->calls.empty());

    load(server.url("/hostile.html"));
    EXPECT_EQ(js("captured.length > 0"), "true");
    ASSERT_EQ(probe->calls.size(), 1u);
    EXPECT_EQ(probe->calls[0].arguments.at(0).text, "own");
}

}  // namespace
