/*
 * Tests the base HTTP client that endpoint requests derive from by running real transfers against
 * a local loopback server and pumping the main run loop until callbacks fire. ProbeRequest exposes
 * the group and cookie hooks, Outcome records what a request's completion or failure callback
 * received and how often, and TableRequest shows whether the table reading used the subclass's own
 * table. Each test routes scripted replies, starts a request through nocacheRequestWithURL or its
 * text or table variant, waits, then checks both the callback results and what the server
 * received. Tests that touch the process-wide cookie store hold a SharedCookiesEmptiedAfter so
 * that later tests find it empty.
 */
#include "common/net/HttpClientBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/net/DataTableHttpClientBase.h"
#include "platform/core/RunLoop.h"
#include "platform/net/CookieStore.h"
#include "platform/net/NetworkError.h"
#include "tests/support/LoopbackServer.h"

using testsupport::LoopbackServer;
using testsupport::ScriptedReply;

namespace {

// A typed request as an endpoint class would write one, with hooks a test can set.
class ProbeRequest : public HttpClientBase {
public:
    using HttpClientBase::HttpClientBase;

    // Left empty, the request uses the shared cookie store; when set, exactly this list is sent,
    // as SendsTheSharedStoreOrExactlyItsOwnCookies checks.
    std::optional<std::vector<net::Cookie>> cookies;
    // Returned by requestGroup; ATransferFailureArrivesAsTheClientsOwnError changes it before its
    // request starts.
    std::string group = "JsonGroup";

    std::string requestGroup() const override { return group; }
    std::optional<std::vector<net::Cookie>> userCookies() const override { return cookies; }
};

// What the callbacks of one request received.
struct Outcome {
    // Counts callbacks of every kind, so a test can check that exactly one of completion and
    // failure ran, and ran once.
    int calls = 0;
    std::optional<core::Value> item;
    std::optional<std::string> text;
    bool failed = false;
    std::optional<core::Error> error;

    // Each callback captures this by pointer, so the Outcome must outlive the transfer; the tests
    // wait for calls to rise before it leaves scope.
    HttpClientBase::Completion completion() {
        return [this](const core::Value& value) {
            ++calls;
            item = value;
        };
    }
    HttpClientBase::TextCompletion textCompletion() {
        return [this](const std::string& value) {
            ++calls;
            text = value;
        };
    }
    HttpClientBase::Failure failure() {
        // The error is optional: a request started without a URL fails with none.
        return [this](const std::optional<core::Error>& e) {
            ++calls;
            failed = true;
            error = e;
        };
    }
};

// A table request that reads into a table of its own kind, so a test sees its hook ran.
class OwnTable : public DataTable {};
class TableRequest : public DataTableHttpClientBase {
public:
    using DataTableHttpClientBase::DataTableHttpClientBase;
    // Returns a DataTable subclass, so the table callback can tell with dynamic_pointer_cast that
    // this override made the table it was given.
    std::shared_ptr<DataTable> resultDataTable() override { return std::make_shared<OwnTable>(); }
};

// Builds a scripted reply with the given status and body, typed as JSON unless a type is passed.
ScriptedReply reply(int status, std::string body, std::string type = "application/json") {
    return ScriptedReply{}.withStatus(status).withBody(std::move(body)).withContentType(std::move(type));
}

// Pumps the main loop until done holds or ten seconds pass; the tests assert on the result to fail
// fast when no callback comes.
bool waitFor(const std::function<bool()>& done) { return core::RunLoop::main().runUntil(done, 10.0); }

// Empties the process's one cookie store when the test ends, of what the test and its servers put there.
struct SharedCookiesEmptiedAfter {
    // Emptied in the destructor, so the store is cleared even when an ASSERT ends the test early.
    ~SharedCookiesEmptiedAfter() { net::CookieStore::shared().clear(); }
};

}  // namespace

// An error from requestError carries the same fixed domain as errorDomain reports.
TEST(HttpClientBase, ErrorDomainIsQuoll2000) {
    EXPECT_EQ(HttpClientBase::errorDomain(), "quoll_2000");
    EXPECT_EQ(HttpClientBase::requestError(1002).domain, "quoll_2000");
}

TEST(HttpClientBase, ReadsTheJsonEnvelope) {
    const SharedCookiesEmptiedAfter emptied;
    LoopbackServer server;
    // The cases trace the envelope rules: with code 0 the item field is handed over, without an
    // item the whole object is, without a code the item still is, and with _needRawData the whole
    // object comes back unwrapped; a nonzero code, numeric or numeric text, becomes the error
    // code; a top-level array, non-JSON or nesting too deep gives 1003; an empty body or a 304
    // gives 1002; a 404 becomes an error coded by its HTTP status.
    struct Case {
        std::string name;
        ScriptedReply reply;
        bool rawData;
        std::optional<core::Value> item;  // success with this value
        int code;                         // else this error code
    } cases[] = {
        {"item", reply(200, R"({"code":0,"item":{"id":7}})"), false, core::Value{{"id", 7}}, 0},
        {"noItem", reply(200, R"({"code":0,"n":1})"), false, core::Value{{"code", 0}, {"n", 1}}, 0},
        {"noCode", reply(200, R"({"item":[1,2]})"), false, core::Value{1, 2}, 0},
        {"raw", reply(200, R"({"code":0,"item":3})"), true, core::Value{{"code", 0}, {"item", 3}}, 0},
        {"serverCode", reply(200, R"({"code":5,"msg":"no"})"), false, std::nullopt, 5},
        {"textCode", reply(200, R"({"code":"17"})"), false, std::nullopt, 17},
        {"list", reply(200, R"([{"code":0}])"), false, std::nullopt, 1003},
        {"notJson", reply(200, "<html>"), false, std::nullopt, 1003},
        {"tooDeep", reply(200, R"({"code":0,"item":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}"),
         false, std::nullopt, 1003},
        {"empty", reply(200, ""), false, std::nullopt, 1002},
        {"notModified", reply(304, ""), false, std::nullopt, 1002},
        {"missing", reply(404, "gone", "text/plain").withHeader("Set-Cookie", "k=v; Path=/"), false, std::nullopt, 404},
    };
    // Each case gets its own path, so all routes live side by side on the one server.
    for (auto& c : cases) server.route("GET", "/" + c.name, c.reply);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests are made only through create, which hands back a shared owner.
        auto request = HttpClientBase::create<ProbeRequest>();
        // Set before the request starts; the raw case shows it skips unwrapping the item.
        request->_needRawData = c.rawData;
        Outcome outcome;
        request->nocacheRequestWithURL(server.url("/" + c.name), HttpClientBase::kTypeGet, outcome.completion(),
                                       outcome.failure());
        ASSERT_TRUE(waitFor([&] { return outcome.calls > 0; }));
        // Running until idle after the first callback lets a wrongly delivered second callback be
        // counted before calls is checked.
        core::RunLoop::main().runUntilIdle();
        EXPECT_EQ(outcome.calls, 1);
        if (c.item) {
            EXPECT_EQ(outcome.item, c.item);
            continue;
        }
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->domain, "quoll_2000");
        EXPECT_EQ(outcome.error->code, c.code);
        const core::Value& info = outcome.error->userInfo;
        // A server code keeps the rest of the envelope, such as msg, as the error's userInfo.
        if (c.code == 5) {
            EXPECT_EQ(info["msg"], "no");
        }
        // Errors the client raises itself, for empty or unreadable bodies, carry no information.
        if (c.code == 1002 || c.code == 1003) {
            EXPECT_TRUE(info.empty());
        }
        // An HTTP failure's information holds the reply's headers, its Set-Cookie entries parsed
        // into name and value objects, and its body as binary.
        if (c.code == 404) {
            EXPECT_EQ(info["responseHeaders"]["Content-Type"], "text/plain");
            EXPECT_EQ(info["responseCookies"][0]["name"], "k");
            EXPECT_EQ(info["responseCookies"][0]["value"], "v");
            const auto& body = info["responseData"].get_binary();
            EXPECT_EQ(std::string(body.begin(), body.end()), "gone");
        }
    }
}

TEST(HttpClientBase, ReadsTheReplyAsText) {
    LoopbackServer server;
    // The charset parameter of Content-Type decides how the body bytes become text; the gbk route
    // checks a charset other than UTF-8.
    server.route("GET", "/ticket", reply(200, "ST-1-abc", "text/plain; charset=utf-8"));
    server.route("GET", "/gbk", reply(200, "\xD6\xD0", "text/plain; charset=gb18030"));
    server.route("GET", "/empty", reply(200, "", "text/plain"));
    server.route("GET", "/denied", reply(403, "no", "text/plain").withHeader("X-Why", "because"));

    // Each run makes a fresh request and returns its Outcome by value, so the checks below read
    // copies taken after the callbacks ran.
    auto run = [&](const std::string& path) {
        auto request = HttpClientBase::create<ProbeRequest>();
        Outcome outcome;
        request->nocacheRequestWithURLCompletiontext(server.url(path), HttpClientBase::kTypeGet,
                                                     outcome.textCompletion(), outcome.failure());
        EXPECT_TRUE(waitFor([&] { return outcome.calls > 0; }));
        core::RunLoop::main().runUntilIdle();
        EXPECT_EQ(outcome.calls, 1);
        return outcome;
    };
    EXPECT_EQ(run("/ticket").text, "ST-1-abc");
    EXPECT_EQ(run("/gbk").text, "中");
    // An empty text body fails with 1002, as in the JSON reading.
    EXPECT_EQ(run("/empty").error->code, 1002);
    const auto denied = run("/denied");
    ASSERT_TRUE(denied.error);
    EXPECT_EQ(denied.error->code, 403);
    // The text reading's information is the headers themselves.
    EXPECT_EQ(denied.error->userInfo["X-Why"], "because");
}

// Kind 0 is sent as POST, 1 as GET, 2 as PUT and 7 as GET, and the form dictionary is encoded only
// for the POST.
TEST(HttpClientBase, KindsChooseTheMethodAndOnlyAPostCarriesTheForm) {
    LoopbackServer server;
    // The method "*" matches any method, so one route answers all four kinds.
    server.route("*", "/echo", reply(200, R"({"code":0})"));
    for (const int type : {0, 1, 2, 7}) {
        auto request = HttpClientBase::create<ProbeRequest>();
        // The values exercise escaping: spaces, CJK text, & and = inside a value and ~ are
        // percent-encoded as UTF-8, key characters such as dot, hyphen and underscore stay as they
        // are, and pairs appear in the order they were added.
        request->_reqPostDict["name"] = "张 三&x=1";
        request->_reqPostDict["count"] = 3;
        request->_reqPostDict["a.b-c_d"] = "~";
        Outcome outcome;
        request->nocacheRequestWithURL(server.url("/echo"), type, outcome.completion(), outcome.failure());
        ASSERT_TRUE(waitFor([&] { return outcome.calls > 0; }));
    }
    const auto received = server.requestsFor("/echo");
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].body, "name=%E5%BC%A0%20%E4%B8%89%26x%3D1&count=3&a.b-c_d=%7E");
    EXPECT_EQ(received[0].header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(received[1].method, "GET");
    EXPECT_EQ(received[2].method, "PUT");
    EXPECT_EQ(received[3].method, "GET");
    // The form is filled for every kind, yet only the POST sends it, and nothing moves into the
    // query either.
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(received[i].body.empty());
        EXPECT_TRUE(received[i].query.empty());
    }
}

// Query values are escaped in gb18030 rather than UTF-8 and appended after any query the URL
// already has, joined by an ampersand.
TEST(HttpClientBase, AppendsTheQueryEscapedAsGb18030) {
    LoopbackServer server;
    server.route("GET", "/list", reply(200, R"({"code":0})"));
    // The first path has no query; the second already has page=1, which must stay first.
    for (const std::string path : {"/list", "/list?page=1"}) {
        auto request = HttpClientBase::create<ProbeRequest>();
        request->_reqGetDict["q"] = "中";
        request->_reqGetDict["n"] = 2;
        Outcome outcome;
        request->nocacheRequestWithURL(server.url(path), HttpClientBase::kTypeGet, outcome.completion(),
                                       outcome.failure());
        ASSERT_TRUE(waitFor([&] { return outcome.calls > 0; }));
    }
    const auto received = server.requestsFor("/list");
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].query, "q=%D6%D0&n=2");
    EXPECT_EQ(received[1].query, "page=1&q=%D6%D0&n=2");
}

TEST(HttpClientBase, WithoutAUrlFailsAtOnceWithNothingAndQueuesNothing) {
    // A missing URL and an empty one both fail synchronously: the failure callback has run before
    // the call returns, with no error, and nothing is queued.
    for (const std::optional<std::string>& url : {std::optional<std::string>(), std::optional<std::string>("")}) {
        auto request = HttpClientBase::create<ProbeRequest>();
        Outcome outcome;
        request->nocacheRequestWithURL(url, HttpClientBase::kTypeGet, outcome.completion(), outcome.failure());
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_TRUE(outcome.failed);
        EXPECT_FALSE(outcome.error);
        // A missing failure callback is skipped.
        request->nocacheRequestWithURLCompletiontext(url, HttpClientBase::kTypeGet, nullptr, nullptr);
    }
}

TEST(HttpClientBase, TheHooksShapeTheHttpRequest) {
    class Hooked : public HttpClientBase {
    public:
        using HttpClientBase::HttpClientBase;
        // Each override feeds one property of the outgoing request, and preprocessRequest can be
        // called on any HttpRequest without sending it.
        double timeoutDuration() const override { return 3.5; }
        int priority() const override { return 4; }
        std::optional<core::Value> userInfo() const override { return core::Value{{"tag", "sso"}}; }
    };
    auto hooked = HttpClientBase::create<Hooked>();
    auto request = net::HttpRequest::create("http://127.0.0.1:1/");
    hooked->preprocessRequest(*request);
    EXPECT_EQ(request->timeOutSeconds(), 3.5);
    EXPECT_EQ(request->queuePriority(), 4);
    EXPECT_EQ(request->userInfo()["tag"], "sso");
    // Without a userCookies override no explicit cookie list is attached to the request.
    EXPECT_FALSE(request->requestCookies());

    auto plain = HttpClientBase::create<ProbeRequest>();
    auto other = net::HttpRequest::create("http://127.0.0.1:1/");
    plain->preprocessRequest(*other);
    // Without overrides the timeout is ten seconds and the priority zero.
    EXPECT_EQ(other->timeOutSeconds(), 10.0);
    EXPECT_EQ(other->queuePriority(), 0);
}

TEST(HttpClientBase, SendsTheSharedStoreOrExactlyItsOwnCookies) {
    const SharedCookiesEmptiedAfter emptied;
    LoopbackServer server;
    // Every reply tries to set a cookie, so the store's size shows whether the reply's cookies
    // were kept.
    server.route("GET", "/c", reply(200, R"({"code":0})").withHeader("Set-Cookie", "fromReply=1; Path=/"));
    auto stored = net::Cookie::create("shared", "s", "127.0.0.1");
    net::CookieStore::shared().setCookie(*stored);

    auto own = HttpClientBase::create<ProbeRequest>();
    // An explicit list replaces the shared cookies in the Cookie header.
    own->cookies = std::vector<net::Cookie>{*net::Cookie::create("mine", "m", "127.0.0.1")};
    Outcome first;
    own->nocacheRequestWithURL(server.url("/c"), HttpClientBase::kTypeGet, first.completion(), first.failure());
    ASSERT_TRUE(waitFor([&] { return first.calls > 0; }));
    // An explicit list leaves the store alone both ways.
    EXPECT_EQ(server.requestsFor("/c")[0].header("Cookie"), "mine=m");
    EXPECT_EQ(net::CookieStore::shared().cookies().size(), 1u);

    auto shared = HttpClientBase::create<ProbeRequest>();
    Outcome second;
    shared->nocacheRequestWithURL(server.url("/c"), HttpClientBase::kTypeGet, second.completion(), second.failure());
    ASSERT_TRUE(waitFor([&] { return second.calls > 0; }));
    // With no list the stored cookie is sent, and the reply's fromReply cookie joins the store,
    // bringing it to two.
    EXPECT_EQ(server.requestsFor("/c")[1].header("Cookie"), "shared=s");
    EXPECT_EQ(net::CookieStore::shared().cookies().size(), 2u);
}

TEST(HttpClientBase, ATransferFailureArrivesAsTheClientsOwnError) {
    auto request = HttpClientBase::create<ProbeRequest>();
    request->group = "lonely";
    Outcome outcome;
    // No route of the test serves this address, so the transfer itself fails, and its error keeps
    // the network layer's domain rather than quoll_2000.
    request->nocacheRequestWithURL("http://127.0.0.1:1/none", HttpClientBase::kTypeGet, outcome.completion(),
                                   outcome.failure());
    ASSERT_TRUE(waitFor([&] { return outcome.calls > 0; }));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, net::kNetworkErrorDomain);
}

TEST(HttpClientBase, EveryReadingKeepsItsTypedRequestAliveUntilItsCallbackRan) {
    // Made only shared, so that no owner can pull a request out from under its own transfer.
    EXPECT_FALSE(std::is_constructible_v<ProbeRequest>);
    EXPECT_FALSE(std::is_constructible_v<TableRequest>);

    using Start = std::function<void(TableRequest&, const std::string& url, Outcome& outcome)>;
    // Each entry starts one of the three readings, text, JSON and table, on a request the test
    // then stops owning.
    const std::pair<std::string, Start> readings[] = {
        {"text",
         [](TableRequest& r, const std::string& url, Outcome& o) {
             r.nocacheRequestWithURLCompletiontext(url, HttpClientBase::kTypeGet, o.textCompletion(), o.failure());
         }},
        {"json",
         [](TableRequest& r, const std::string& url, Outcome& o) {
             r.nocacheRequestWithURL(url, HttpClientBase::kTypeGet, o.completion(), o.failure());
         }},
        {"table",
         [](TableRequest& r, const std::string& url, Outcome& o) {
             r.nocacheRequestWithURLResult(
                 url, HttpClientBase::kTypeGet,
                 [&o](const std::shared_ptr<DataTable>& table) {
                     ++o.calls;
                     // Records whether the table came from TableRequest's own resultDataTable.
                     o.item = core::Value(std::dynamic_pointer_cast<OwnTable>(table) != nullptr);
                 },
                 o.failure());
         }},
    };
    for (const auto& [name, start] : readings) {
        SCOPED_TRACE(name);
        LoopbackServer server;
        // held() keeps the reply back until release; the body has an item for the JSON reading and
        // a list with header and data for the table reading.
        server.route("GET", "/slow", reply(200, R"({"code":0,"item":1,"list":{"header":["id"],"data":[[1]]}})").held());
        auto request = HttpClientBase::create<TableRequest>();
        // Watches the request's lifetime without extending it.
        std::weak_ptr<TableRequest> weak = request;
        Outcome outcome;
        start(*request, server.url("/slow"), outcome);
        // Drops the test's only owner while the transfer is in flight, so only the request's own
        // transfer can keep it alive.
        request.reset();
        ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
        // The request is still alive while the server holds its reply, though the test no longer
        // owns it.
        EXPECT_FALSE(weak.expired());
        server.release();
        ASSERT_TRUE(waitFor([&] { return outcome.calls > 0; }));
        core::RunLoop::main().runUntilIdle();
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.failed);
        if (name == "table") {
            EXPECT_EQ(outcome.item, core::Value(true));  // its own hook made the table
        }
        // Once the callback has run and the loop is idle, whatever kept the request alive has let
        // it go.
        EXPECT_TRUE(weak.expired());
    }
}
