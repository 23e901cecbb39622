/*
 * Exercises web::Page through a RecordingClient that serves responses from a map, answers
 * navigation policy and logs each question, load event and script error. Each test gets a fresh
 * client and page from SetUp, loads markup with open, which serves the HTML, requests it and
 * drains the main run loop, and then reads page state by evaluating JavaScript. The tests cover
 * script order, policy questions answered re-entrantly inside appendChild, frames, location and
 * history navigation, timers on the manual clock, URI encoding, script errors, failed and
 * redirected loads, HTML strings with a base URL, cancellation and document APIs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/web/Page.h"
#include "tests/support/TestEnvironment.h"

namespace {

using web::NavigationType;
using web::URLRequest;

// Serves pages from memory and records what the page asked and reported.
class RecordingClient : public web::PageClient {
public:
    // Set in SetUp once the page exists; being weak, it does not keep the page alive.
    std::weak_ptr<web::Page> page;
    // When empty, every navigation is allowed.
    std::function<bool(const URLRequest&, NavigationType)> policy;
    std::function<void()> onStart;
    std::map<std::string, web::Response> resources;
    std::vector<std::string> events;
    std::vector<URLRequest> asked;
    std::vector<NavigationType> askedTypes;
    std::vector<std::string> scriptErrors;

    void serve(const std::string& url, const std::string& body) { resources[url] = web::Response{{}, 200, body, {}}; }

    bool pageShouldStartLoad(const URLRequest& request, NavigationType type) override {
        asked.push_back(request);
        askedTypes.push_back(type);
        events.push_back("ask " + request.URL);
        return policy ? policy(request, type) : true;
    }
    void pageDidStartLoad() override {
        events.push_back("start");
        if (onStart) onStart();
    }
    void pageDidFinishLoad() override { events.push_back("finish"); }
    void pageDidFailLoad(const core::Error& error) override { events.push_back("fail " + std::to_string(error.code)); }
    void pageDidReportScriptError(const std::string& message) override { scriptErrors.push_back(message); }
    // Answers at once from resources; an unknown URL completes with error code -1009 and status 0,
    // which a failed load reports as "fail -1009".
    std::function<void()> pageLoadResource(const URLRequest& request, LoadCompletion completion) override {
        const auto found = resources.find(request.URL);
        completion(found != resources.end() ? found->second
                                            : web::Response{core::Error{"test", -1009, core::Value::object()}, 0, {}, {}});
        return {};
    }
    // One cookie string for every URL: reading document.cookie returns whatever was last assigned.
    std::string pageCookies(const std::string&) override { return cookie; }
    void pageSetCookie(const std::string&, const std::string& text) override { cookie = text; }
    std::string pageUserAgent() override { return "TestAgent/1"; }

    std::string cookie;
};

class PageTest : public ::testing::Test {
protected:
    void SetUp() override {
        client = std::make_shared<RecordingClient>();
        page = web::Page::create(client);
        client->page = page;
    }
    static void settle() { core::RunLoop::main().runUntilIdle(); }
    // Returns the result as a string; an evaluation that throws or fails to parse gives an empty
    // string.
    std::string js(const std::string& script) { return page->stringByEvaluatingJavaScriptFromString(script); }
    void open(const std::string& url, const std::string& html) {
        client->serve(url, html);
        page->loadRequest(URLRequest{url, {}, {}});
        settle();
    }

    std::shared_ptr<RecordingClient> client;
    std::shared_ptr<web::Page> page;
};

// External scripts run where their tag stands: two.js runs after the first inline script but
// before the div is parsed, so its lookup is null and it pushes 2:true, while the last script
// already finds the div.
TEST_F(PageTest, RunsScriptsInDocumentOrderWithExternalOnesInPlace) {
    client->serve("http://site.test/js/two.js", "order.push('2:' + (document.getElementById('after') === null));");
    open("http://site.test/page.html",
         "<html><head><title> The\n Page </title><script>var order = ['1'];</script></head><body>"
         "<script src=\"js/two.js\"></script><div id=\"after\"></div>"
         "<script>order.push('3:' + (document.getElementById('after') !== null));</script></body></html>");

    EXPECT_EQ(js("order.join(',')"), "1,2:true,3:true");
    // The title is trimmed and its inner whitespace collapsed to single spaces.
    EXPECT_EQ(js("document.title"), "The Page");
    EXPECT_EQ(js("location.href + ' ' + location.host + ' ' + location.pathname"),
              "http://site.test/page.html site.test /page.html");
    // Only the main document is asked about; the external script loads without a policy question,
    // and a top-level load has no requesting document.
    EXPECT_EQ(client->events, (std::vector<std::string>{"ask http://site.test/page.html", "start", "finish"}));
    EXPECT_EQ(client->asked[0].mainDocumentURL, "http://site.test/page.html");
    EXPECT_EQ(client->asked[0].requestingDocumentURL, "");
    EXPECT_FALSE(page->isLoading());
}

TEST_F(PageTest, ScriptFromLoadStartReachesTheNewDocumentBeforeItsScripts) {
    client->onStart = [this] { js("window.injected = 'yes';"); };
    open("http://site.test/", "<script>var seen = window.injected;</script>");
    EXPECT_EQ(js("seen"), "yes");
}

// The bridge's way of calling native code: the iframe's navigation is asked about inside appendChild,
// and the answer, evaluated from there, is what the page reads right after.
TEST_F(PageTest, IframeAppendedByScriptAsksPolicyInsideAppendChildAndReadsTheReentrantResult) {
    // The policy evaluates script re-entrantly while appendChild is still running: it bumps calls,
    // reads the title and stores window.answer, which callNative reads right after removing the
    // frame. Only easy-js: URLs are intercepted, and refusing them keeps the frame from loading.
    client->policy = [this](const URLRequest& request, NavigationType) {
        if (request.URL.rfind("easy-js:", 0) != 0) return true;
        const std::string count = js("calls += 1; String(calls)");
        js("window.answer = 'native " + count + " for " + js("document.title") + "';");
        return false;
    };
    open("http://site.test/dir/page.html",
         "<title>Bridge</title><script>"
         "var calls = 0;"
         "function callNative(arg) {"
         "  var frame = document.createElement('IFRAME');"
         "  frame.setAttribute('src', 'easy-js:Iface:method%3A:' + encodeURIComponent(arg));"
         "  document.documentElement.appendChild(frame);"
         "  frame.parentNode.removeChild(frame);"
         "  var result = window.answer; window.answer = undefined; return result;"
         "}"
         "var duringLoad = callNative('a:b');"
         "</script>");

    // The first call ran during the load, yet the title is already set because the title element
    // precedes the script.
    EXPECT_EQ(js("duringLoad"), "native 1 for Bridge");
    EXPECT_EQ(js("callNative('中文')"), "native 2 for Bridge");
    ASSERT_EQ(client->asked.size(), 3u);
    EXPECT_EQ(client->asked[1].URL, "easy-js:Iface:method%3A:a%3Ab");
    EXPECT_EQ(client->asked[2].URL, "easy-js:Iface:method%3A:%E4%B8%AD%E6%96%87");
    EXPECT_EQ(client->asked[2].requestingDocumentURL, "http://site.test/dir/page.html");
    EXPECT_EQ(client->asked[2].mainDocumentURL, "http://site.test/dir/page.html");
    EXPECT_EQ(client->askedTypes[2], NavigationType::Other);
    // The first bridge question came during the load, so it falls between start and finish; the
    // second came after finish.
    settle();
    // A refused frame loads nothing.
    EXPECT_EQ(client->events, (std::vector<std::string>{"ask http://site.test/dir/page.html", "start",
                                                        "ask easy-js:Iface:method%3A:a%3Ab", "finish",
                                                        "ask easy-js:Iface:method%3A:%E4%B8%AD%E6%96%87"}));
}

// A frame is asked about with the top document as requester and loads its own document, whose
// start and finish nest inside the top-level ones; the top-level finish waits for it. Variables
// stay per document, so inFrame is undefined at the top, and request() still names the top URL.
TEST_F(PageTest, FramesLoadInTheirOwnDocumentAndTheTopLevelLoadWaitsForThem) {
    client->serve("http://site.test/frame.html", "<script>var inFrame = location.href;</script>");
    open("http://site.test/top.html", "<iframe src=\"frame.html\"></iframe><script>var inTop = 1;</script>");

    EXPECT_EQ(client->events, (std::vector<std::string>{"ask http://site.test/top.html", "start",
                                                        "ask http://site.test/frame.html", "start", "finish",
                                                        "finish"}));
    EXPECT_EQ(client->asked[1].requestingDocumentURL, "http://site.test/top.html");
    EXPECT_EQ(client->asked[1].mainDocumentURL, "http://site.test/top.html");
    EXPECT_EQ(js("typeof inFrame + ' ' + inTop"), "undefined 1");
    EXPECT_EQ(page->request().URL, "http://site.test/top.html");
}

// Assigning location asks policy with the current document as requester; a refusal keeps the
// current document and adds no history, while an allowed change loads B and adds an entry, and
// history.back returns to A asked as BackForward.
TEST_F(PageTest, LocationChangeAsksPolicyAndRefusalKeepsThePage) {
    client->serve("http://site.test/b.html", "<title>B</title>");
    open("http://site.test/a.html", "<title>A</title>");
    client->policy = [](const URLRequest& request, NavigationType) { return request.URL != "http://site.test/b.html"; };

    // The statement after the refused assignment still runs on page A.
    js("location.href = 'b.html'; window.stillHere = true;");
    settle();
    EXPECT_EQ(js("document.title + ' ' + stillHere"), "A true");
    EXPECT_EQ(client->asked.back().URL, "http://site.test/b.html");
    EXPECT_EQ(client->asked.back().requestingDocumentURL, "http://site.test/a.html");
    EXPECT_FALSE(page->canGoBack());

    client->policy = nullptr;
    js("window.location = 'b.html';");
    settle();
    EXPECT_EQ(js("document.title"), "B");
    EXPECT_TRUE(page->canGoBack());
    EXPECT_EQ(js("history.length"), "2");

    js("history.back()");
    settle();
    EXPECT_EQ(js("document.title"), "A");
    EXPECT_EQ(client->askedTypes.back(), NavigationType::BackForward);
    EXPECT_TRUE(page->canGoForward());
}

// Setting location.hash asks policy for the URL with #part appended but loads nothing: events
// grows by exactly one ask, with no start or finish, the document and its variables stay, and a
// history entry is still added.
TEST_F(PageTest, FragmentJumpAsksPolicyButLoadsNothing) {
    open("http://site.test/a.html", "<script>var marker = 1;</script>");
    const size_t before = client->events.size();
    js("location.hash = 'part'");
    settle();
    EXPECT_EQ(client->asked.back().URL, "http://site.test/a.html#part");
    EXPECT_EQ(client->events.size(), before + 1);
    EXPECT_EQ(js("marker + location.hash"), "1#part");
    EXPECT_TRUE(page->canGoBack());
}

// setTimeout runs on the test's manual clock: the 1000 ms timer fires with its extra argument, the
// cleared 500 ms timer never fires, and a string callback is evaluated as code once 2000 ms have
// passed.
TEST_F(PageTest, TimersRunOnTheRunLoopClock) {
    open("http://site.test/", "<script>var fired = [];"
                              "setTimeout(function (x) { fired.push(x); }, 1000, 'one');"
                              "var cancelled = setTimeout(function () { fired.push('never'); }, 500);"
                              "clearTimeout(cancelled);"
                              "setTimeout(\"fired.push('text')\", 2000);</script>");
    EXPECT_EQ(js("fired.join()"), "");
    testsupport::manualClock().advance(0.999);
    EXPECT_EQ(js("fired.join()"), "");
    // 0.999 + 0.001 reaches 1.0 s, so the timer fires exactly at its due time; the following 5 s
    // take the clock past the 2000 ms string timer.
    testsupport::manualClock().advance(0.001);
    EXPECT_EQ(js("fired.join()"), "one");
    testsupport::manualClock().advance(5);
    EXPECT_EQ(js("fired.join()"), "one,text");
}

// encodeURIComponent leaves letters, digits and characters such as ! * ( ) ~ as they are and
// writes everything else as percent-encoded UTF-8 bytes; double encoding and decoding return the
// original string, percent signs and non-BMP characters included.
TEST_F(PageTest, UriFunctionsMatchBrowsersAndTextCrossesAsUtf8) {
    open("http://site.test/", "");
    EXPECT_EQ(js("encodeURIComponent('a:b%c 中文/?!*()~')"), "a%3Ab%25c%20%E4%B8%AD%E6%96%87%2F%3F!*()~");
    EXPECT_EQ(js("decodeURIComponent('a%3Ab%25c%20%E4%B8%AD%E6%96%87')"), "a:b%c 中文");
    EXPECT_EQ(js("var s = ':%中文😀'; decodeURIComponent(decodeURIComponent(encodeURIComponent(encodeURIComponent(s)))) === s"),
              "true");
    // The emoji is one code point but two UTF-16 units, so length is 2 while its encoding takes
    // four bytes.
    EXPECT_EQ(js("encodeURIComponent('😀') + ' ' + '😀'.length"), "%F0%9F%98%80 2");
    EXPECT_EQ(js("decodeURIComponent('%F0%9F%98%80')"), "😀");
    EXPECT_EQ(js("'\\u2028\"'"), "\u2028\"");
    // %E0%A4 starts a three-byte UTF-8 sequence but ends after two, so decodeURIComponent throws;
    // js returns an empty string and the throw is the only reported error.
    EXPECT_EQ(js("decodeURIComponent('%E0%A4')"), "");
    EXPECT_EQ(client->scriptErrors.size(), 1u);
}

// An uncaught error ends only its own script and a syntax error skips its whole block; deep
// recursion throws a catchable error; load listeners run after all scripts, and one that throws
// does not stop the next. That gives first,caught,last,load and three reported errors, the caught
// one not among them.
TEST_F(PageTest, ScriptErrorsAreReportedAndTheLoadStillFinishes) {
    open("http://site.test/", "<script>var ran = ['first']; undefinedFunction();</script>"
                              "<script>this is not javascript</script>"
                              "<script>function deep() { return 1 + deep(); } try { deep(); } catch (e) { ran.push('caught'); }"
                              "window.addEventListener('load', function () { throw new Error('in handler'); });"
                              "window.addEventListener('load', function () { ran.push('load'); });</script>"
                              "<script>ran.push('last');</script>");
    EXPECT_EQ(js("ran.join()"), "first,caught,last,load");
    EXPECT_EQ(client->events.back(), "finish");
    ASSERT_EQ(client->scriptErrors.size(), 3u);
    EXPECT_NE(client->scriptErrors[0].find("ReferenceError"), std::string::npos);
    EXPECT_NE(client->scriptErrors[1].find("SyntaxError"), std::string::npos);
    EXPECT_NE(client->scriptErrors[2].find("in handler"), std::string::npos);
    // A throw or an unfinished function from js gives an empty string, and later evaluations still
    // work.
    EXPECT_EQ(js("throw new Error('x')"), "");
    EXPECT_EQ(js("(function(){"), "");
    EXPECT_EQ(js("1 + 1"), "2");
}

// The missing URL fails with the client's -1009 error while the shown document and request() stay
// on A.
TEST_F(PageTest, FailedLoadKeepsThePageShown) {
    open("http://site.test/a.html", "<title>A</title>");
    page->loadRequest(URLRequest{"http://site.test/missing.html", {}, {}});
    settle();
    EXPECT_EQ(client->events.back(), "fail -1009");
    EXPECT_EQ(js("document.title"), "A");
    EXPECT_EQ(page->request().URL, "http://site.test/a.html");
}

// The 302's location resolves against the site and is asked about as a new request; the policy
// refuses it, so the load fails with -999 and the Login document never appears.
TEST_F(PageTest, RedirectsAreAskedAboutAndARefusalCancels) {
    client->resources["http://site.test/old"] = web::Response{{}, 302, {}, "/mobile/login.html"};
    client->serve("http://site.test/mobile/login.html", "<title>Login</title>");
    client->policy = [](const URLRequest& request, NavigationType) {
        return request.URL.find("mobile/login.html") == std::string::npos;
    };
    open("http://site.test/old", "");
    // open served its empty HTML under this URL, replacing the 302, so the redirect is put back
    // before loading again.
    client->resources["http://site.test/old"] = web::Response{{}, 302, {}, "/mobile/login.html"};
    page->loadRequest(URLRequest{"http://site.test/old", {}, {}});
    settle();
    EXPECT_EQ(client->asked.back().URL, "http://site.test/mobile/login.html");
    EXPECT_EQ(client->events.back(), "fail -999");
    EXPECT_NE(js("document.title"), "Login");
}

// loadHTMLString resolves relative script sources against the base URL and reports that base as
// location.href.
TEST_F(PageTest, HtmlStringUsesItsBaseURLAndStopCancels) {
    client->serve("http://base.test/app/s.js", "var external = 'loaded';");
    page->loadHTMLString("<script src=\"s.js\"></script><script>var here = location.href;</script>", "http://base.test/app/");
    settle();
    EXPECT_EQ(js("external + ' ' + here"), "loaded http://base.test/app/");

    // isLoading is true as soon as loadRequest returns, before the run loop runs; stopping then
    // leaves the base-URL document in place.
    page->loadRequest(URLRequest{"http://base.test/slow", {}, {}});
    EXPECT_TRUE(page->isLoading());
    page->stopLoading();
    settle();
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(js("here"), "http://base.test/app/");
}

// The document offers getAttribute, textContent with entities decoded, inline style, a cookie
// backed by the client's pageCookies and pageSetCookie, the client's user agent, and appended
// elements that getElementById finds; body then has two children, the original div and the new
// one.
TEST_F(PageTest, DocumentOffersCookiesElementsAndUserAgent) {
    open("http://site.test/", "<body><div id=\"box\" data-x=\"1\">Hi &amp; bye</div></body>");
    EXPECT_EQ(js("var b = document.getElementById('box'); b.getAttribute('data-x') + '|' + b.textContent"), "1|Hi & bye");
    EXPECT_EQ(js("b.style.color = 'red'; b.style.color"), "red");
    EXPECT_EQ(js("document.cookie = 'k=v'; document.cookie"), "k=v");
    EXPECT_EQ(js("navigator.userAgent"), "TestAgent/1");
    EXPECT_EQ(js("var d = document.createElement('div'); d.id = 'new'; document.body.appendChild(d);"
                 "document.getElementById('new') === d && document.body.children.length"), "2");
}

}  // namespace
