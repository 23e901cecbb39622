/*
 * Checks that UrlConnection reports responses, data, finishes and failures to its delegate in the
 * expected order, using a local server, a closed port and a size limit. Each test creates a
 * connection with a shared Recorder and calls start. It then spins the main run loop through
 * waitForEnd until isRunning turns false, and only then inspects the recorded events and body. The
 * size-limit test runs inside a fresh process, so the resource setting it installs stays out of
 * the other tests.
 */
#include "platform/net/UrlConnection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/net/NetworkError.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestResources.h"

using core::RunLoop;
using net::UrlConnection;
using testsupport::LoopbackServer;
using testsupport::ScriptedReply;

namespace {

// Records each delegate callback as a short text, so a test can compare the whole sequence with
// one vector. Data chunks go into body instead of events, so the event list does not depend on how
// the reply was split.
struct Recorder : net::UrlConnectionDelegate {
    std::vector<std::string> events;
    std::string body;
    // Overwritten by each response callback with the announced length; the first test expects
    // 100000 here, the length of the body its server sends.
    long long expected = -2;
    // When set, the connection is cancelled from inside the response callback; the cancellation
    // test relies on this to check that nothing follows it.
    bool cancelOnResponse = false;

    void connectionDidReceiveResponse(UrlConnection& connection, const net::HttpResponse& response) override {
        events.push_back("response " + std::to_string(response.statusCode));
        expected = response.expectedContentLength();
        if (cancelOnResponse) connection.cancel();
    }
    // Chunks are concatenated in arrival order, so the body check holds however the transfer was
    // divided.
    void connectionDidReceiveData(UrlConnection&, const core::Bytes& data) override { body += core::textOf(data); }
    void connectionDidFailWithError(UrlConnection&, const core::Error& error) override {
        events.push_back("failed " + std::to_string(error.code));
    }
    void connectionDidFinishLoading(UrlConnection&) override { events.push_back("finished"); }
};

// Only the URL is set; method, headers, body and time-out stay at UrlRequest's defaults.
net::UrlRequest requestFor(std::string url) {
    net::UrlRequest request;
    request.url = std::move(url);
    return request;
}

// Waits for a connection's end, which comes within its time-out (nothing moving for that long) of
// the transfer going out. The margin is for a busy machine, where the first transfer of a process
// also waits for libcurl and its libraries to load (seconds under ThreadSanitizer at load 30).
bool waitForEnd(const UrlConnection& connection) {
    // runUntil answers false when the limit passes before the connection stops, and each caller's
    // ASSERT turns that into a failure.
    return RunLoop::main().runUntil([&] { return !connection.isRunning(); }, connection.request().timeoutSeconds + 30);
}

}  // namespace

TEST(UrlConnection, ReportsResponseDataAndFinishInOrder) {
    LoopbackServer server;
    // A POST with a body exercises the upload side, and the 100000-byte reply lets the test
    // compare expectedContentLength with the body's length.
    server.route("POST", "/upload", ScriptedReply().withBody(std::string(100000, 'z')));
    auto recorder = std::make_shared<Recorder>();
    net::UrlRequest request;
    request.url = server.url("/upload");
    request.method = "POST";
    request.body = core::bytesOf("payload");
    request.headers.set("Content-Type", "application/octet-stream");
    auto connection = UrlConnection::create(request, recorder);
    connection->start();
    ASSERT_TRUE(waitForEnd(*connection));

    // Data callbacks add no event, so exactly one response followed by one finish rules out a
    // failure or a repeated callback.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"response 200", "finished"}));
    EXPECT_EQ(recorder->expected, 100000);
    EXPECT_TRUE(recorder->body == std::string(100000, 'z'));
    // The server keeps what it received, showing that both the request body and the custom header
    // went over the wire.
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].body, "payload");
    EXPECT_EQ(server.requests()[0].header("Content-Type"), "application/octet-stream");
}

TEST(UrlConnection, ACancelledConnectionSaysNothingMore) {
    LoopbackServer server;
    // A 500 status is still reported as a response rather than a failure, and the 50000-byte body
    // after it must be dropped once the delegate cancels.
    server.route("GET", "/page", ScriptedReply().withStatus(500).withBody(std::string(50000, 'e')));
    auto recorder = std::make_shared<Recorder>();
    recorder->cancelOnResponse = true;
    auto connection = UrlConnection::create(requestFor(server.url("/page")), recorder);
    connection->start();
    ASSERT_TRUE(waitForEnd(*connection));
    // Drains callbacks already queued on the main loop after the connection stopped, so a late
    // data, finish or failure callback after cancel would still show up below.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"response 500"}));
    EXPECT_TRUE(recorder->body.empty());
}

TEST(UrlConnection, AFailureIsReported) {
    auto recorder = std::make_shared<Recorder>();
    // Nothing listens on this port, so connecting fails and connectionFailure must be the only
    // event.
    const testsupport::ClosedPort closed;
    auto connection = UrlConnection::create(requestFor(closed.url("/")), recorder);
    connection->start();
    ASSERT_TRUE(waitForEnd(*connection));
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"failed " + std::to_string(static_cast<int>(net::NetworkErrorCode::connectionFailure))}));
}

TEST(UrlConnection, AHeaderWithALineBreakIsRefusedAndNeverSent) {
    LoopbackServer server;
    server.route("GET", "/h", ScriptedReply());
    auto recorder = std::make_shared<Recorder>();
    auto request = requestFor(server.url("/h"));
    // A CR LF inside a header value would start a new header line on the wire. The request must be
    // refused with invalidRequest, and requestCount of zero shows that nothing reached the server.
    request.headers.set("User-Agent", "Agent/1\r\nX-Injected: 1");
    auto connection = UrlConnection::create(request, recorder);
    connection->start();
    ASSERT_TRUE(waitForEnd(*connection));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"failed " + std::to_string(static_cast<int>(net::NetworkErrorCode::invalidRequest))}));
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(UrlConnection, AReplyBeyondTheSizeLimitFails) {
    // Runs the body in a separate process, so the 100000-byte limit set by useResources does not
    // reach the other tests.
    testsupport::inFreshProcess([] {
        testsupport::useResources({{"network", {{"maxReplyBytes", 100000}}}});
        LoopbackServer server;
        // Two ways past the limit: a reply that never ends, and one whose known length of 100001
        // is one byte over 100000.
        server.route("GET", "/endless", ScriptedReply().sendingForever());
        server.route("GET", "/long", ScriptedReply().withBody(std::string(100001, 'a')));
        const std::string tooLarge = "failed " + std::to_string(static_cast<int>(net::NetworkErrorCode::tooLarge));
        for (const char* path : {"/endless", "/long"}) {
            SCOPED_TRACE(path);
            auto recorder = std::make_shared<Recorder>();
            auto connection = UrlConnection::create(requestFor(server.url(path)), recorder);
            connection->start();
            ASSERT_TRUE(waitForEnd(*connection));
            // Only the last event is checked, since a response event may come first. The body may
            // hold up to the limit but never more, so no data past 100000 bytes was delivered.
            ASSERT_FALSE(recorder->events.empty());
            EXPECT_EQ(recorder->events.back(), tooLarge);
            EXPECT_LE(recorder->body.size(), 100000u);
        }
    });
}
