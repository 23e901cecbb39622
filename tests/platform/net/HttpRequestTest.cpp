/*
 * Exercises the HTTP client end to end against a loopback server that scripts each reply and
 * records what it receives. Covers asynchronous, synchronous and cancelled requests, form
 * encoding, cookies, redirects, header checks, size and time limits, and how the network thread
 * hands ends back to the main loop. Most tests start a request, run the main loop until an
 * `Outcome` filled by the request's callbacks shows an end, then compare what the callbacks saw
 * with what the server recorded. The fixture empties the shared cookie store before each test.
 * Tests that change resource limits run in a fresh process.
 */
#include "platform/net/HttpRequest.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/net/CookieStore.h"
#include "platform/net/FormRequest.h"
#include "platform/net/NetworkError.h"
#include "platform/net/NetworkThread.h"
#include "platform/core/Sandbox.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestResources.h"

using core::RunLoop;
using net::FormRequest;
using net::HttpRequest;
using net::NetworkErrorCode;
using testsupport::LoopbackServer;
using testsupport::ScriptedReply;

namespace {

// What a request ended with, as its callbacks told it.
struct Outcome {
    // Set by the completion block only; `status` and `body` keep their defaults when the request
    // fails.
    bool finished = false;
    // Set by the failed block only. A request that ends normally leaves it false, so `finished`
    // and `failed` tell the two ends apart.
    bool failed = false;
    // Holds the error passed to the failed block, so tests can compare it with the request's own
    // `error()`.
    std::optional<core::Error> error;
    int status = 0;
    std::string body;

    // True once either callback has run; every wait in this file polls this or a request's own
    // state.
    bool ended() const { return finished || failed; }
};

// Both blocks capture `outcome` by reference, so it must outlive any callback the request can
// still deliver. Each test declares it in the same scope as the request it watches.
void watch(const std::shared_ptr<HttpRequest>& request, Outcome& outcome) {
    request->setCompletionBlock([&outcome](HttpRequest& r) {
        outcome.finished = true;
        outcome.status = r.responseStatusCode();
        // Read inside the callback, so the body is the one the request held when it finished. An
        // empty reply leaves an empty string.
        outcome.body = core::textOf(r.responseData());
    });
    request->setFailedBlock([&outcome](HttpRequest&, const core::Error& error) {
        outcome.failed = true;
        outcome.error = error;
    });
}

// Runs the main loop, where callbacks are delivered, until `done` holds or 10 seconds pass. It
// returns whether `done` held, so a hung request fails its assertion rather than blocking the run.
bool waitFor(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, 10.0); }

class HttpRequestTest : public testing::Test {
protected:
    // Run whole, the program's tests share the process's cookie jar: each starts with it empty.
    void SetUp() override { net::CookieStore::shared().clear(); }

    // A new server for each test, so routes, recorded requests and held replies never carry over
    // between tests.
    LoopbackServer server;
};

}  // namespace

TEST_F(HttpRequestTest, GetDeliversStatusHeadersAndBodyOnTheMainThread) {
    server.route("GET", "/platform/index/1/0", ScriptedReply().withBody(R"({"code":0})").withContentType("application/json").withHeader("X-Trace", "t1"));
    auto request = HttpRequest::create(server.url("/platform/index/1/0?a=1"));
    Outcome outcome;
    watch(request, outcome);
    request->startAsynchronous();
    EXPECT_FALSE(outcome.ended());  // never inside the start
    ASSERT_TRUE(waitFor([&] { return outcome.ended(); }));

    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(outcome.body, R"({"code":0})");
    // Header lookup ignores case: `x-trace` and `CONTENT-TYPE` find headers sent as `X-Trace` and
    // `Content-Type`.
    EXPECT_EQ(request->responseHeaders().value("x-trace"), "t1");
    EXPECT_EQ(request->responseHeaders().value("CONTENT-TYPE"), "application/json");
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].query, "a=1");
}

TEST_F(HttpRequestTest, FormPostSendsOrderedStrictlyEscapedFields) {
    server.route("POST", "/login", ScriptedReply().withBody("ok"));
    auto request = FormRequest::create(server.url("/login"));
    request->addPostValue("account", "13800138000");
    // Strict escaping turns `&`, `=`, space and `+` into `%26`, `%3D`, `%20` and `%2B`. A space
    // goes out as `%20`, never `+`, so `a&b=c d+e` is sent as `a%26b%3Dc%20d%2Be`.
    request->addPostValue("password", "a&b=c d+e");
    // Each UTF-8 byte is percent-escaped, and in strict mode `~` becomes `%7E` as well.
    request->addPostValue("name", "中文~");
    // Integer and `core::Value` overloads are encoded like strings, and fields go out in the order
    // they were added.
    request->addPostValue("source", 0);
    request->addPostValue("city", core::Value("x&y"));
    Outcome outcome;
    watch(request, outcome);
    request->startAsynchronous();
    ASSERT_TRUE(waitFor([&] { return outcome.ended(); }));

    ASSERT_EQ(server.requestCount(), 1u);
    const auto sent = server.requests()[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, "account=13800138000&password=a%26b%3Dc%20d%2Be&name=%E4%B8%AD%E6%96%87%7E&source=0&city=x%26y");
    EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
}

TEST(FormRequest, FormsOfAnySizeEncodeWhole) {
    // The lengths check that nothing truncates a long field. For 300 spaces the first field
    // becomes `a=` followed by 300 copies of `%20`, i.e. 900 characters.
    for (const std::size_t length : {0, 300, 2000}) {
        auto form = FormRequest::create("https://example.com/f");
        form->addPostValue("a", std::string(length, ' '));
        form->addPostValue("b", "x");
        std::string escaped;
        for (std::size_t i = 0; i < length; ++i) escaped += "%20";
        EXPECT_EQ(form->encodedFields(), "a=" + escaped + "&b=x") << length;
    }
    // A form with no fields encodes to the empty string, not to a lone separator.
    EXPECT_EQ(FormRequest::create("https://example.com/f")->encodedFields(), "");
}

TEST_F(HttpRequestTest, FormEscapingCanBeChosenAndAFormCanGoAsGetOrPut) {
    server.route("*", "/f", ScriptedReply());
    auto asGet = FormRequest::create(server.url("/f?v=1"));
    asGet->setRequestMethod("GET");
    asGet->setEscaping(net::Escaping::unreserved);
    asGet->addPostValue("k", "x~y z");
    auto asPut = FormRequest::create(server.url("/f"));
    asPut->setRequestMethod("PUT");
    asPut->addPostValue("k", "1");
    Outcome first, second;
    watch(asGet, first);
    watch(asPut, second);
    // The two requests run at once, so the server may record them in either order.
    asGet->startAsynchronous();
    asPut->startAsynchronous();
    ASSERT_TRUE(waitFor([&] { return first.ended() && second.ended(); }));

    // Picks each recorded request by its method, because the order of arrival is not fixed.
    const auto get = server.requests()[0].method == "GET" ? server.requests()[0] : server.requests()[1];
    const auto put = server.requests()[0].method == "PUT" ? server.requests()[0] : server.requests()[1];
    EXPECT_EQ(get.method, "GET");
    // A form sent as GET appends its fields to the existing query with `&` and sends no body.
    EXPECT_EQ(get.query, "v=1&k=x~y%20z");
    EXPECT_EQ(get.body, "");
    EXPECT_EQ(put.method, "PUT");
    EXPECT_EQ(put.body, "k=1");
}

TEST_F(HttpRequestTest, ANon200ReplyFinishesWithItsStatus) {
    server.route("GET", "/missing", ScriptedReply().withStatus(404).withBody("nope"));
    auto request = HttpRequest::create(server.url("/missing"));
    Outcome outcome;
    watch(request, outcome);
    request->startAsynchronous();
    ASSERT_TRUE(waitFor([&] { return outcome.ended(); }));
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.status, 404);
    EXPECT_EQ(outcome.body, "nope");
    // A 404 counts as a normal finish: the status is reported and `error()` stays empty.
    EXPECT_FALSE(request->error());
}

TEST_F(HttpRequestTest, TransferFailuresAreTheClientsOwnErrors) {
    // A held reply is never sent until released, so only the 0.3 s time-out set below can end
    // `/slow`.
    server.route("GET", "/slow", ScriptedReply().held());
    // The server cuts the connection partway through a 5000-byte body. The test expects a
    // connection failure, not a short success.
    server.route("GET", "/cut", ScriptedReply().withBody(std::string(5000, 'x')).droppingAfter(100));
    auto slow = HttpRequest::create(server.url("/slow"));
    slow->setTimeOutSeconds(0.3);
    auto cut = HttpRequest::create(server.url("/cut"));
    // The server is destroyed when the lambda returns, so its URL points at a port nothing listens
    // on. The request is expected to fail to connect.
    auto closedPort = [] {
        LoopbackServer gone;
        return gone.url("/x");
    }();
    auto refused = HttpRequest::create(closedPort);
    auto invalid = HttpRequest::create("not a url");
    Outcome timedOut, dropped, noConnection, badUrl;
    watch(slow, timedOut);
    watch(cut, dropped);
    watch(refused, noConnection);
    watch(invalid, badUrl);
    // All four start together and end independently; the wait below needs every outcome before any
    // check runs.
    for (const auto& r : {slow, cut, refused, invalid}) r->startAsynchronous();
    ASSERT_TRUE(waitFor([&] { return timedOut.ended() && dropped.ended() && noConnection.ended() && badUrl.ended(); }));

    ASSERT_TRUE(timedOut.failed);
    EXPECT_TRUE(net::isNetworkError(*timedOut.error, NetworkErrorCode::timedOut));
    ASSERT_TRUE(dropped.failed);
    EXPECT_TRUE(net::isNetworkError(*dropped.error, NetworkErrorCode::connectionFailure));
    ASSERT_TRUE(noConnection.failed);
    EXPECT_TRUE(net::isNetworkError(*noConnection.error, NetworkErrorCode::connectionFailure));
    ASSERT_TRUE(badUrl.failed);
    EXPECT_TRUE(net::isNetworkError(*badUrl.error, NetworkErrorCode::invalidRequest));
    // The request keeps the same error it reported to its failed block.
    EXPECT_EQ(slow->error(), timedOut.error);
}

TEST_F(HttpRequestTest, CancelEndsWithTheCancellationErrorOrSilently) {
    server.route("GET", "/held", ScriptedReply().withBody("late").held());
    auto loud = HttpRequest::create(server.url("/held"));
    auto silent = HttpRequest::create(server.url("/held"));
    Outcome loudOutcome, silentOutcome;
    watch(loud, loudOutcome);
    watch(silent, silentOutcome);
    loud->startAsynchronous();
    silent->startAsynchronous();
    // Waits until the server holds both connections, so both cancels below hit transfers that are
    // in flight.
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 2; }));

    loud->cancel();
    EXPECT_TRUE(loudOutcome.failed);  // at once, inside the call
    EXPECT_TRUE(net::isNetworkError(*loudOutcome.error, NetworkErrorCode::cancelled));
    // Removes the callbacks before cancelling, so this request reports nothing, not even the
    // cancellation.
    silent->clearDelegatesAndCancel();
    EXPECT_TRUE(silent->isCancelled());

    // Once the held replies go out and a later request has come back, nothing more reaches either.
    server.release();
    // A route added after `release()` still serves requests.
    server.route("GET", "/after", ScriptedReply());
    auto after = HttpRequest::create(server.url("/after"));
    after->startAsynchronous();
    // When this later request has finished, any reply posted for the two cancelled requests has
    // had its turn on the main loop.
    ASSERT_TRUE(waitFor([&] { return after->isFinished(); }));
    EXPECT_FALSE(silentOutcome.ended());
    EXPECT_FALSE(loudOutcome.finished);
    // A cancelled request keeps no data, even though its held reply `late` was released
    // afterwards.
    EXPECT_TRUE(loud->responseData().empty());
}

// The main loop spins briefly for replies while it expects any; a count left behind would keep it
// spinning for good.
TEST_F(HttpRequestTest, TheMainLoopExpectsRepliesOnlyWhileTransfersRun) {
    server.route("GET", "/held", ScriptedReply().held());
    server.route("GET", "/quick", ScriptedReply().withBody("ok"));
    auto held = HttpRequest::create(server.url("/held"));
    auto cancelledAtOnce = HttpRequest::create(server.url("/held"));
    held->startAsynchronous();
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    // One transfer in flight means the main loop expects one post from the network thread.
    EXPECT_EQ(RunLoop::main().postsComing(), 1);
    cancelledAtOnce->startAsynchronous();
    // Cancelled right after starting, before it can reach the server, and it must still take back
    // the count it added.
    cancelledAtOnce->cancel();
    held->cancel();
    // Both cancels have dropped their expected posts, so the count returns to 0 at once rather
    // than when the network thread next reports.
    EXPECT_EQ(RunLoop::main().postsComing(), 0);

    auto quick = HttpRequest::create(server.url("/quick"));
    auto invalid = HttpRequest::create("not a url");
    quick->startAsynchronous();
    invalid->startAsynchronous();
    // Both a finished request and one that failed on a bad URL must leave the count at 0.
    EXPECT_TRUE(waitFor([&] { return quick->isFinished() && invalid->error() && RunLoop::main().postsComing() == 0; }));
    server.release();
}

TEST_F(HttpRequestTest, TheSharedStoreSendsAndKeepsCookies) {
    // The cookie's domain matches the server's host, so the store sends it. The second cookie's
    // domain does not match, so it stays home.
    net::CookieStore::shared().setCookie(*net::Cookie::create("AUTHKEY", "k1", "127.0.0.1"));
    net::CookieStore::shared().setCookie(*net::Cookie::create("OTHER", "no", ".maker.com"));
    server.route("GET", "/login", ScriptedReply().withHeader("Set-Cookie", "JSESSIONID=s1; Path=/").withHeader("Set-Cookie", "OPID=o1; Path=/; Max-Age=3600"));
    server.route("GET", "/next", ScriptedReply());
    auto login = HttpRequest::create(server.url("/login"));
    Outcome first;
    watch(login, first);
    login->startAsynchronous();
    ASSERT_TRUE(waitFor([&] { return first.ended(); }));

    // Only the matching stored cookie goes out; the other-domain cookie in the store is left out.
    EXPECT_EQ(server.requests()[0].header("Cookie"), "AUTHKEY=k1");
    // Both `Set-Cookie` headers are parsed, in the order they arrived: `OPID` is second.
    ASSERT_EQ(login->responseCookies().size(), 2u);
    EXPECT_EQ(login->responseCookies()[1].name(), "OPID");
    // 2 cookies seeded plus 2 received gives 4 in the shared store.
    EXPECT_EQ(net::CookieStore::shared().cookies().size(), 4u);

    auto next = HttpRequest::create(server.url("/next"));
    Outcome second;
    watch(next, second);
    next->startAsynchronous();
    ASSERT_TRUE(waitFor([&] { return second.ended(); }));
    // The next request sends the seeded cookie together with the two just received, joined with `;
    // `.
    EXPECT_EQ(server.requests()[1].header("Cookie"), "AUTHKEY=k1; JSESSIONID=s1; OPID=o1");
}

TEST_F(HttpRequestTest, AnExplicitCookieListBypassesTheStore) {
    net::CookieStore::shared().setCookie(*net::Cookie::create("STORED", "1", "127.0.0.1"));
    server.route("GET", "/own", ScriptedReply().withHeader("Set-Cookie", "NEW=1"));
    // Setting an explicit cookie list makes the request ignore the shared store for both sending
    // and keeping cookies.
    auto request = HttpRequest::create(server.url("/own"));
    request->setRequestCookies(std::vector<net::Cookie>{*net::Cookie::create("CTID", "c", "127.0.0.1"),
                                                        *net::Cookie::create("AUTHKEY", "elsewhere", ".maker.com")});
    Outcome outcome;
    watch(request, outcome);
    request->startAsynchronous();
    ASSERT_TRUE(waitFor([&] { return outcome.ended(); }));

    // Only `CTID` goes out: `STORED` is not looked up, and the explicit `AUTHKEY` is dropped
    // because its domain does not match the host.
    EXPECT_EQ(server.requests()[0].header("Cookie"), "CTID=c");
    // Cookies from the reply are still parsed and reported on the request even though the store
    // does not keep them.
    ASSERT_EQ(request->responseCookies().size(), 1u);
    EXPECT_EQ(net::CookieStore::shared().cookies().size(), 1u);  // NEW was not kept
}

TEST_F(HttpRequestTest, RedirectsAreFollowedWithTheirCookies) {
    // A POST answered with 302 and a relative `Location`, carrying a cookie on the redirect
    // itself.
    server.route("POST", "/old", ScriptedReply().withStatus(302).withHeader("Location", "/new?x=1").withHeader("Set-Cookie", "hop=1"));
    server.route("GET", "/new", ScriptedReply().withBody("arrived"));
    auto request = FormRequest::create(server.url("/old"));
    request->addPostValue("a", "1");
    Outcome outcome;
    watch(request, outcome);
    request->startAsynchronous();
    ASSERT_TRUE(waitFor([&] { return outcome.ended(); }));

    EXPECT_EQ(outcome.body, "arrived");
    // `responseUrl` is the final URL after following the redirect, resolved against the server's
    // address.
    EXPECT_EQ(request->responseUrl(), server.url("/new?x=1"));
    ASSERT_EQ(server.requestCount(), 2u);
    // The 302 turns the POST into a GET, so the form body is not sent again.
    EXPECT_EQ(server.requests()[1].method, "GET");
    // The cookie set by the 302 reply is stored in time to go out with the follow-up request.
    EXPECT_EQ(server.requests()[1].header("Cookie"), "hop=1");
}

TEST_F(HttpRequestTest, SynchronousSendBlocksTheMainThreadWithoutStallingOthers) {
    server.route("GET", "/async", ScriptedReply().withBody("a"));
    // The 0.1 s delay keeps the synchronous wait long enough for the background request to be in
    // flight during it.
    server.route("GET", "/captcha", ScriptedReply().withBody("image-bytes").withDelay(0.1));
    auto background = HttpRequest::create(server.url("/async"));
    Outcome backgroundOutcome;
    watch(background, backgroundOutcome);
    background->startAsynchronous();

    auto sync = HttpRequest::create(server.url("/captcha"));
    Outcome syncOutcome;
    watch(sync, syncOutcome);
    // Blocks this (main) thread until the request ends; the callbacks have run before it returns.
    sync->startSynchronous();
    EXPECT_TRUE(syncOutcome.finished);  // callbacks already ran, on this thread
    EXPECT_EQ(sync->responseStatusCode(), 200);
    EXPECT_EQ(core::textOf(sync->responseData()), "image-bytes");

    // The background request ran on the network thread during the block, but its callbacks still
    // need the main loop; this wait delivers them.
    ASSERT_TRUE(waitFor([&] { return backgroundOutcome.ended(); }));
    EXPECT_EQ(backgroundOutcome.body, "a");

    // Port 1 on the loopback address is expected to refuse the connection, so the synchronous
    // start fails.
    auto failing = HttpRequest::create("http://127.0.0.1:1/");
    failing->startSynchronous();
    ASSERT_TRUE(failing->error());
    // On failure the error's user info is printed to help diagnose the run.
    EXPECT_TRUE(net::isNetworkError(*failing->error(), NetworkErrorCode::connectionFailure)) << failing->error()->userInfo.dump();
}

TEST_F(HttpRequestTest, TextIsReadInTheRepliesCharset) {
    server.route("GET", "/utf8", ScriptedReply().withBody("中文").withContentType("text/plain"));
    server.route("GET", "/gbk", ScriptedReply().withBody("\xD6\xD0\xCE\xC4").withContentType("text/plain; charset=GBK"));
    server.route("GET", "/broken", ScriptedReply().withBody("\xD6\xD0").withContentType("text/plain; charset=utf-8"));
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (const char* path : {"/utf8", "/gbk", "/broken"}) {
        requests.push_back(HttpRequest::create(server.url(path)));
        requests.back()->startAsynchronous();
    }
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r->isFinished(); });
    }));
    EXPECT_EQ(requests[0]->responseString(), "中文");
    EXPECT_EQ(requests[1]->responseString(), "中文");
    // `responseString()` returns an empty optional when the body cannot be decoded in its charset.
    EXPECT_FALSE(requests[2]->responseString());
}

namespace {

// Records delegate calls in order, so tests can check that headers arrive before the end and that
// exactly one end is reported.
struct RecordingDelegate : net::HttpRequestDelegate {
    std::vector<std::string> events;
    void requestDidReceiveResponseHeaders(HttpRequest&, const net::HttpHeaders& headers) override {
        // Includes the `X-Step` value so each entry shows which reply's headers were seen; a
        // missing header is recorded as empty.
        events.push_back("headers " + headers.value("X-Step").value_or(""));
    }
    void requestFinished(HttpRequest&) override { events.push_back("finished"); }
    void requestFailed(HttpRequest&) override { events.push_back("failed"); }
};

}  // namespace

// The request holds its delegate weakly, so setting a delegate does not keep it alive.
TEST_F(HttpRequestTest, TheDelegateIsHeldWeakly) {
    server.route("GET", "/d", ScriptedReply().withHeader("X-Step", "1"));
    auto delegate = std::make_shared<RecordingDelegate>();
    auto heard = HttpRequest::create(server.url("/d"));
    heard->setDelegate(delegate);
    heard->startAsynchronous();
    ASSERT_TRUE(waitFor([&] { return heard->isFinished(); }));
    // The headers callback comes before the finish, and each is called once.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"headers 1", "finished"}));

    auto gone = std::make_shared<RecordingDelegate>();
    auto orphan = HttpRequest::create(server.url("/d"));
    orphan->setDelegate(gone);
    // Drops the only strong reference before the start, so the request must run with a delegate
    // that no longer exists.
    gone.reset();
    orphan->startAsynchronous();
    // Watches the request without owning it, to tell when the request frees itself.
    std::weak_ptr<HttpRequest> watcher = orphan;
    orphan.reset();  // the running request keeps itself alive until it has ended
    EXPECT_FALSE(watcher.expired());
    EXPECT_TRUE(waitFor([&] { return watcher.expired(); }));
    // The orphaned request still reached the server, so a dead delegate does not stop it being
    // sent.
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(HttpRequestTest, AHeaderThatWouldBreakTheHeadIsRefusedAndNeverSent) {
    server.route("GET", "/h", ScriptedReply());
    struct Case {
        std::string name;
        std::string value;
    } cases[] = {
        {"User-Agent", "Agent/1\r\nX-Injected: 1"},
        {"User-Agent", "Agent/1\nX-Injected: 1"},
        {"X-Value", "a\rb"},
        {"X-Value", std::string("a\0b", 3)},
        {"X-Name\r\nX-Injected", "1"},
        {"X Name", "1"},
        {"X:Name", "1"},
        {"", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + ": " + c.value);
        // Each bad header is tried both ways; the check happens before sending in either path.
        for (const bool synchronous : {false, true}) {
            auto request = HttpRequest::create(server.url("/h"));
            request->addRequestHeader(c.name, c.value);
            Outcome outcome;
            watch(request, outcome);
            // After a synchronous start the outcome has already ended, so the wait below returns
            // at once.
            synchronous ? request->startSynchronous() : request->startAsynchronous();
            ASSERT_TRUE(waitFor([&] { return outcome.ended(); }));
            ASSERT_TRUE(outcome.failed);
            EXPECT_TRUE(net::isNetworkError(*outcome.error, NetworkErrorCode::invalidRequest));
            // The failure's description names the header problem, telling it apart from other
            // invalid-request errors.
            EXPECT_NE(outcome.error->userInfo["description"].get<std::string>().find("header"), std::string::npos);
        }
    }
    // None of the sixteen attempts reached the server.
    EXPECT_EQ(server.requestCount(), 0u);

    // Tabs, spaces and UTF-8 bytes are ordinary header text.
    auto fine = HttpRequest::create(server.url("/h"));
    // A tab, spaces and non-ASCII UTF-8 in a value are allowed; only CR, LF and NUL in values, and
    // empty names or names with spaces, colons or line breaks, are refused.
    fine->addRequestHeader("User-Agent", "Agent/1 (\tLinux; 中文)");
    Outcome outcome;
    watch(fine, outcome);
    fine->startAsynchronous();
    ASSERT_TRUE(waitFor([&] { return outcome.ended(); }));
    EXPECT_TRUE(outcome.finished);
    ASSERT_EQ(server.requestCount(), 1u);
}

TEST_F(HttpRequestTest, ATrickledReplyMeetsTheDeadlineButADownloadOnlyTheIdleTimeOut) {
    // Runs in a fresh process so the changed deadline applies only to this body.
    testsupport::inFreshProcess([&] {
        // Sets the per-request deadline to 0.4 s for requests made in this process.
        testsupport::useResources({{"network", {{"requestDeadlineSeconds", 0.4}}}});
        // Every byte moves the transfer along, so only the deadline can end the first one.
        server.route("GET", "/api", ScriptedReply().withBody(std::string(400, 'x')).trickling(0.04));
        // Trickled at the same pace as `/api`; its only other differences are the shorter body and
        // the download destination.
        server.route("GET", "/file", ScriptedReply().withBody(std::string(25, 'y')).trickling(0.04));
        auto api = HttpRequest::create(server.url("/api"));
        auto download = HttpRequest::create(server.url("/file"));
        const auto destination = core::Sandbox::documents() / "file.bin";
        // Giving a destination path makes this a download, which the overall deadline does not
        // end; only going idle does.
        download->setDownloadDestinationPath(destination);
        Outcome apiOutcome, downloadOutcome;
        watch(api, apiOutcome);
        watch(download, downloadOutcome);
        api->startAsynchronous();
        download->startAsynchronous();
        ASSERT_TRUE(waitFor([&] { return apiOutcome.ended() && downloadOutcome.ended(); }));

        ASSERT_TRUE(apiOutcome.failed);
        EXPECT_TRUE(net::isNetworkError(*apiOutcome.error, NetworkErrorCode::timedOut));
        ASSERT_TRUE(downloadOutcome.finished);
        // The downloaded body is written to the destination file, so the test reads it back from
        // there rather than from the response data.
        const auto kept = core::Sandbox::read(destination);
        ASSERT_TRUE(kept);
        EXPECT_EQ(core::textOf(*kept), std::string(25, 'y'));
    });
}

TEST_F(HttpRequestTest, AFloodOfCookiesKeepsOnlyWhatBrowsersKeep) {
    ScriptedReply flood;
    // 3000 `Set-Cookie` headers in one reply; the request must still finish with status 200.
    for (int i = 0; i < 3000; ++i) flood.withHeader("Set-Cookie", "c" + std::to_string(i) + "=v; Path=/");
    server.route("GET", "/flood", flood);
    server.route("GET", "/next", ScriptedReply().withBody("ok"));
    for (const char* path : {"/flood", "/next"}) {
        auto request = HttpRequest::create(server.url(path));
        Outcome outcome;
        watch(request, outcome);
        request->startAsynchronous();
        ASSERT_TRUE(waitFor([&] { return outcome.ended(); }));
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.status, 200) << path;
    }
    // The newest fifty were kept and went out with the next request.
    const auto sent = server.requestsFor("/next")[0].header("Cookie").value_or("");
    // Each sent cookie contributes one `=` because every value is `v`, so 50 marks means fifty
    // cookies: `c2950` through `c2999`.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '='), 50);
    EXPECT_NE(sent.find("c2999=v"), std::string::npos);
    // `c2949` is the newest cookie not kept, which confirms that the oldest are the ones dropped.
    EXPECT_EQ(sent.find("c2949=v"), std::string::npos);
}

TEST_F(HttpRequestTest, TheHeadOfASlowReplyReachesTheDelegateBeforeItsEnd) {
    // The server sends the head and the first 4 body bytes, then holds the rest until released.
    server.route("GET", "/slow", ScriptedReply().withHeader("X-Step", "1").withBody("0123456789").pausingAfter(4));
    auto delegate = std::make_shared<RecordingDelegate>();
    auto request = HttpRequest::create(server.url("/slow"));
    request->setDelegate(delegate);
    request->startAsynchronous();
    // Waits only for the first delegate call, which must come while the server is still holding
    // the body.
    ASSERT_TRUE(waitFor([&] { return !delegate->events.empty(); }));
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"headers 1"}));
    // The reply is still held, so the headers were delivered before the transfer ended.
    EXPECT_EQ(server.heldCount(), 1u);

    server.release();
    ASSERT_TRUE(waitFor([&] { return request->isFinished(); }));
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"headers 1", "finished"}));
    // After release, the 4 bytes sent early and the 6 sent late are joined into the whole body.
    EXPECT_EQ(core::textOf(request->responseData()), "0123456789");
}

TEST_F(HttpRequestTest, NothingOfOneRequestReachesTheNext) {
    server.route("*", "/r", ScriptedReply().withBody("reply"));
    struct Step {
        std::string method;
        std::string body;
        bool extras;  // a header of its own and an explicit cookie
    };
    // One after another, so that each runs on what the one before it left behind.
    const std::vector<Step> steps = {
        {"PUT", "sent", true}, {"GET", "", false}, {"HEAD", "", true}, {"GET", "", false},
        {"POST", "", false},   {"GET", "", false},
    };
    // Each step checks that the method, body, extra header and cookie of the step before it do not
    // leak into the next one.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.method);
        auto request = HttpRequest::create(server.url("/r"));
        request->setRequestMethod(step.method);
        // Only steps with a body set one; a step with an empty body must send an empty body.
        if (!step.body.empty()) request->setPostBody(core::Bytes(step.body.begin(), step.body.end()));
        if (step.extras) {
            request->addRequestHeader("X-Once", "1");
            request->setRequestCookies(std::vector<net::Cookie>{*net::Cookie::create("ONLY", "once", "127.0.0.1")});
        }
        // Compares against the count before the start, so exactly one request per step is
        // recorded.
        const std::size_t before = server.requestCount();
        Outcome outcome;
        watch(request, outcome);
        request->startAsynchronous();
        ASSERT_TRUE(waitFor([&] { return outcome.ended(); }));

        ASSERT_EQ(server.requestCount(), before + 1);
        const auto sent = server.requests().back();
        EXPECT_EQ(sent.method, step.method);
        EXPECT_EQ(sent.body, step.body);
        EXPECT_EQ(sent.header("X-Once").has_value(), step.extras);
        // Without an explicit list the store is used, and the cleared store has no cookie for this
        // host, so `Cookie` is present only on steps with extras.
        EXPECT_EQ(sent.header("Cookie").has_value(), step.extras);
        // A HEAD reply carries no body, even though the route has one.
        EXPECT_EQ(outcome.body, step.method == "HEAD" ? "" : "reply");
    }
}

TEST_F(HttpRequestTest, RequestsStartedWhileTheNetworkThreadWaitsAreSentAtOnce) {
    // A start the network thread missed would wait for its poll to time out (a good part of a
    // second), and a hundred links would outlast the wait. A reply held back keeps the thread
    // asleep on its socket between the links; without it, each link starts while the thread lingers.
    server.route("GET", "/held", ScriptedReply().held());
    // `/next` answers at once, so each link's time is mostly the network thread noticing the new
    // start.
    server.route("GET", "/next", ScriptedReply().withBody("n"));
    Outcome held;
    auto waiting = HttpRequest::create(server.url("/held"));
    watch(waiting, held);
    waiting->startAsynchronous();
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));

    constexpr int kLinks = 100;
    int finished = 0;
    // Each completion starts the next request from inside the callback, on the main loop, so every
    // link begins after the one before it ended.
    std::function<void()> startNext = [&] {
        auto request = HttpRequest::create(server.url("/next"));
        request->setCompletionBlock([&](HttpRequest&) {
            if (++finished < kLinks) startNext();
        });
        // Any failure pushes the count past `kLinks`, which ends the wait and makes the equality
        // check below fail.
        request->setFailedBlock([&](HttpRequest&, const core::Error&) { finished = kLinks + 1; });
        request->startAsynchronous();
    };
    startNext();
    // `waitFor` allows 10 s, so the hundred links must average under 0.1 s each.
    ASSERT_TRUE(waitFor([&] { return finished >= kLinks; }));
    EXPECT_EQ(finished, kLinks);

    // Once nothing is in flight the thread lingers a moment after each reply before it sleeps.
    waiting->clearDelegatesAndCancel();
    // Runs the same chain again, now with nothing else in flight.
    finished = 0;
    startNext();
    ASSERT_TRUE(waitFor([&] { return finished >= kLinks; }));
    EXPECT_EQ(finished, kLinks);
    server.release();
}

TEST_F(HttpRequestTest, AReplyBeyondTheSizeLimitFailsAndDeliversNothing) {
    testsupport::inFreshProcess([&] {
        // Sets the reply size limit to 100000 bytes for this fresh process.
        testsupport::useResources({{"network", {{"maxReplyBytes", 100000}}}});
        struct Case {
            const char* name;
            ScriptedReply reply;
            bool synchronous;
        };
        // Covers an endless body (asynchronous and synchronous), a body over the limit by one
        // byte, and an endless error page. All must fail the same way.
        const std::vector<Case> cases = {
            {"endless", ScriptedReply().sendingForever(), false},
            {"endless, waited for", ScriptedReply().sendingForever(), true},
            {"announced too long", ScriptedReply().withBody(std::string(100001, 'a')), false},
            {"endless error page", ScriptedReply().withStatus(500).sendingForever(), false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            server.route("GET", "/big", c.reply);
            auto request = HttpRequest::create(server.url("/big"));
            Outcome outcome;
            watch(request, outcome);
            // A synchronous start has already ended on return, so no wait is needed.
            if (c.synchronous) {
                request->startSynchronous();
            } else {
                request->startAsynchronous();
                ASSERT_TRUE(waitFor([&] { return outcome.ended(); }));
            }
            ASSERT_TRUE(outcome.failed);
            EXPECT_TRUE(net::isNetworkError(*outcome.error, NetworkErrorCode::tooLarge));
            // The description states the configured limit.
            EXPECT_EQ(outcome.error->userInfo["description"], "The reply is larger than the 100000 bytes the app takes");
            // Nothing of an oversized reply is kept; the data received before the limit was hit is
            // discarded.
            EXPECT_TRUE(request->responseData().empty());
        }

        // Exactly 100000 bytes is within the limit: the limit is inclusive.
        server.route("GET", "/full", ScriptedReply().withBody(std::string(100000, 'b')));
        auto full = HttpRequest::create(server.url("/full"));
        Outcome outcome;
        watch(full, outcome);
        full->startAsynchronous();
        ASSERT_TRUE(waitFor([&] { return outcome.ended(); }));
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.body.size(), 100000u);
    });
}

namespace {

// A listener that ignores every event and returns true from each, used only to reserve and drop a
// transfer.
class DeafListener : public net::TransferListener {
public:
    void transferResponse(const net::HttpResponse&) override {}
    bool transferData(const std::uint8_t*, std::size_t) override { return true; }
    bool transferEnded(const std::optional<core::Error>&) override { return true; }
};

// The id the network thread gives the next transfer (it hands ids out in order), learnt from a
// reservation in a lane no queue has, dropped at once.
std::uint64_t nextTransferId() {
    auto& thread = net::NetworkThread::shared();
    // The largest lane value is used so no queue owns the reservation; the empty exchange is never
    // sent.
    const std::uint64_t taken = thread.reserve(net::Exchange(), std::make_shared<DeafListener>(), std::numeric_limits<std::uint64_t>::max());
    // Releasing the reservation at once leaves the network thread with nothing extra to run.
    thread.cancel(taken);
    // Ids are given out in order, so the next reservation gets `taken + 1`. This holds only if
    // nothing else reserves in between, so callers start their request straight after.
    return taken + 1;
}

// Waits for `done` without running the main loop, as a caller blocked in a synchronous start would.
bool waitOffTheMainLoop(const std::function<bool()>& done) {
    // A 30 s limit so a condition that never holds fails the test rather than hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Checks once more after the loop, so a condition met right at the deadline still counts.
    return done();
}

}  // namespace

// The network thread lets go of a transfer without an end only when its request asks it to. Were
// one gone all the same (here cancelled behind its request's back, before the thread would have
// timed it out), the request's own time-out ends it on the main loop's clock, while the server
// holds its reply.
TEST_F(HttpRequestTest, AnAsynchronousRequestWhoseTransferIsGoneEndsWhenItsTimeOutPasses) {
    // The reply is held, so no end can come from the server while the clock is advanced.
    server.route("GET", "/held", ScriptedReply().held());
    auto request = HttpRequest::create(server.url("/held"));
    Outcome outcome;
    watch(request, outcome);
    request->setTimeOutSeconds(30);
    // Learns the id before starting, so the id belongs to this request's transfer.
    const std::uint64_t id = nextTransferId();
    request->startAsynchronous();
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    // Drops the transfer directly on the network thread, without telling the request.
    net::NetworkThread::shared().cancel(id);
    // Lets the main loop handle anything the cancel posted before the clock moves.
    RunLoop::main().runUntilIdle();
    // One second short of the 30 s time-out, the request must still be running.
    testsupport::manualClock().advance(29);
    EXPECT_TRUE(request->isExecuting());
    // Advancing the manual clock to the time-out runs the due check at once, so the failure is
    // visible on the next line without running the loop.
    testsupport::manualClock().advance(1);
    ASSERT_TRUE(outcome.failed);
    EXPECT_TRUE(net::isNetworkError(*outcome.error, NetworkErrorCode::timedOut));
    server.release();
}

// A caller waiting synchronously hears at once that the thread let go of its transfer without an
// end: it does not wait out the request's two minutes of time-out, in which the thread would
// have timed the transfer out itself.
TEST_F(HttpRequestTest, ASynchronousCallerWhoseTransferIsGoneEndsAtOnce) {
    constexpr double kTimeOutSeconds = 120;
    server.route("GET", "/held", ScriptedReply().held());
    auto request = HttpRequest::create(server.url("/held"));
    Outcome outcome;
    watch(request, outcome);
    request->setTimeOutSeconds(kTimeOutSeconds);
    const std::uint64_t id = nextTransferId();
    // The dropper runs on another thread because the main thread is blocked in `startSynchronous`
    // below.
    std::thread dropper([&] {
        // Cancels only once the server holds the reply, so the transfer is dropped mid-flight.
        if (waitOffTheMainLoop([&] { return server.heldCount() == 1; })) net::NetworkThread::shared().cancel(id);
    });
    const auto started = std::chrono::steady_clock::now();
    // Returns once the dropped transfer is noticed, not after the time-out.
    request->startSynchronous();
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - started;
    dropper.join();
    ASSERT_TRUE(outcome.failed);
    // A transfer lost this way is reported as a time-out.
    EXPECT_TRUE(net::isNetworkError(*outcome.error, NetworkErrorCode::timedOut));
    EXPECT_LT(waited.count(), kTimeOutSeconds / 4);
    server.release();
}

// An end that came, and a transfer the thread let go of after it, before a caller waits for the
// request synchronously: the caller takes that end, not a lost transfer. The end's task on the main
// loop then finds the request ended.
TEST_F(HttpRequestTest, AnEndThatCameBeforeTheCallerWaitedIsTaken) {
    // Answers at once, so the end arrives before the synchronous start below.
    server.route("GET", "/quick", ScriptedReply().withBody("q"));
    auto request = HttpRequest::create(server.url("/quick"));
    int ends = 0;
    request->setCompletionBlock([&](HttpRequest&) { ++ends; });
    request->setFailedBlock([&](HttpRequest&, const core::Error&) { ++ends; });
    // Both blocks count into `ends`, so any second delivery of the end would show up as 2.
    request->startAsynchronous();
    // Handed over to the main loop, which has not run it: the thread holds the transfer no more.
    ASSERT_TRUE(waitOffTheMainLoop([] { return RunLoop::main().postsComing() == 0; }));
    // Starting synchronously on a request whose end is waiting takes that end instead of sending
    // again; the callbacks run once, here.
    request->startSynchronous();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(request->error().has_value());
    EXPECT_EQ(core::textOf(request->responseData()), "q");
    // Runs the posted end, which must find the request already ended and deliver nothing.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(ends, 1);
}

namespace {

// Reads the given CPU clock as seconds, e.g. 2 s and 500000000 ns give 2.5.
double cpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

// Waiting for a reply the server holds, the main thread sleeps, whatever the request's time-out:
// one too long for the clock to count (infinity, 1e12 s) or none at all (NaN), in the wait of a
// synchronous start as in the main loop's, which looks for a lost transfer while an asynchronous
// one runs. The thread's time on the processor is measured over a stretch of the wait (a spinning
// thread takes most of it, a sleeping one next to none) before the reply goes.
TEST(HttpRequest, TheMainThreadSleepsWhileARequestWaitsWhateverItsTimeOut) {
    // Measured CPU time must stay under a quarter of this stretch, i.e. 0.125 s.
    constexpr double kStretchSeconds = 0.5;
    clockid_t mainThreadCpu{};
    // Taken on the main thread, so the measurer thread can read the main thread's own CPU time.
    ASSERT_EQ(pthread_getcpuclockid(pthread_self(), &mainThreadCpu), 0);
    for (const bool synchronous : {true, false}) {
        // Each time-out is one a deadline computed from it could mishandle: infinite, too large to
        // count, or not a number.
        for (const double timeOut : {std::numeric_limits<double>::infinity(), 1e12, std::nan("")}) {
            SCOPED_TRACE(std::string(synchronous ? "synchronous, " : "asynchronous, ") + std::to_string(timeOut));
            // A local server for each case, because this plain test has no fixture.
            LoopbackServer server;
            server.route("GET", "/held", ScriptedReply().withBody("late").held());
            auto request = HttpRequest::create(server.url("/held"));
            request->setTimeOutSeconds(timeOut);
            double busySeconds = 0;
            // Measures from a second thread, because the main thread is the one waiting.
            std::thread measurer([&] {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (server.heldCount() == 0 && std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                // Starts measuring only after the server holds the reply, so connection setup is
                // not counted.
                const double before = cpuSeconds(mainThreadCpu);
                std::this_thread::sleep_for(std::chrono::duration<double>(kStretchSeconds));
                busySeconds = cpuSeconds(mainThreadCpu) - before;
                // Releasing the reply ends the wait, whether synchronous or asynchronous.
                server.release();
            });
            if (synchronous) {
                request->startSynchronous();
            } else {
                request->startAsynchronous();
                EXPECT_TRUE(waitFor([&] { return request->isFinished(); }));
            }
            measurer.join();
            EXPECT_EQ(core::textOf(request->responseData()), "late");
            // A sleeping wait uses well under the bound; a spinning one would use most of the 0.5
            // s.
            EXPECT_LT(busySeconds, kStretchSeconds / 4);
        }
    }
}

// An ended request leaves nothing in the main loop: the look for a lost transfer that an
// asynchronous one keeps there while it runs goes with its end, however it ends.
TEST_F(HttpRequestTest, AnEndedRequestLeavesNothingInTheMainLoop) {
    server.route("GET", "/quick", ScriptedReply().withBody("q"));
    server.route("GET", "/held", ScriptedReply().held());
    const struct {
        const char* name;
        std::string url;
        bool cancelled;
    } cases[] = {
        {"finished", server.url("/quick"), false},
        {"failed", "not a url", false},
        {"cancelled", server.url("/held"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts delayed calls before the start, so calls left by earlier cases or tests do not
        // matter.
        const std::size_t before = RunLoop::main().delayedCallCount();
        auto request = HttpRequest::create(c.url);
        request->startAsynchronous();
        // Starting adds exactly one delayed call, even for a URL that is about to fail.
        EXPECT_EQ(RunLoop::main().delayedCallCount(), before + 1);
        if (c.cancelled) {
            ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
            request->cancel();
        }
        ASSERT_TRUE(waitFor([&] { return request->isFinished(); }));
        // However the request ended, its delayed call is gone, so the count is back where it
        // started.
        EXPECT_EQ(RunLoop::main().delayedCallCount(), before);
    }
    // Lets the held reply of the cancelled case go out before the server is destroyed.
    server.release();
}
