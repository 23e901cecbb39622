/*
 * Drives the shared ASIDataProvider against a local loopback server whose routes either hold a
 * reply open until release(), cut a reply off, or answer at once. Each test builds requests with
 * track(), queues them under a group name, and pumps the main run loop with waitFor() until the
 * server or the callbacks reach the expected state. The tests cover per-group concurrency limits,
 * cancelling a group when one transfer fails, the cancelLast group, suspending, resuming and
 * resizing a group, requests that bring their own delegate, and group progress reports.
 */
#include "common/net/ASIDataProvider.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/net/NetworkError.h"
#include "tests/support/LoopbackServer.h"

using testsupport::LoopbackServer;
using testsupport::ScriptedReply;

namespace {

// Pumps the main run loop until done() holds or 10 seconds pass; callers wrap it in ASSERT_TRUE,
// so a state that never comes stops the test instead of hanging it.
bool waitFor(const std::function<bool()>& done) { return core::RunLoop::main().runUntil(done, 10.0); }

// One request and how it ended.
struct Tracked {
    std::shared_ptr<net::HttpRequest> request;
    bool finished = false;
    std::optional<core::Error> error;
    // A request has ended once either its completion block or its failed block has run;
    // cancelled() separates a cancellation from other failures, such as the cut-off transfer.
    bool ended() const { return finished || error.has_value(); }
    bool cancelled() const { return error && net::isNetworkError(*error, net::NetworkErrorCode::cancelled); }
};

// Each callback captures a raw pointer to its heap-held Tracked, which keeps its address while the
// vector grows; the returned vector must therefore outlive every request's callbacks.
std::vector<std::unique_ptr<Tracked>> track(const LoopbackServer& server, const std::string& path, int count) {
    std::vector<std::unique_ptr<Tracked>> all;
    for (int i = 0; i < count; ++i) {
        auto tracked = std::make_unique<Tracked>();
        tracked->request = net::HttpRequest::create(server.url(path));
        Tracked* t = tracked.get();
        tracked->request->setCompletionBlock([t](net::HttpRequest&) { t->finished = true; });
        tracked->request->setFailedBlock([t](net::HttpRequest&, const core::Error& e) { t->error = e; });
        all.push_back(std::move(tracked));
    }
    return all;
}

}  // namespace

// No group and "default" allow 5 requests at once, while "JsonGroup" and an unknown name allow 2.
// Sending limit + 1 held requests, exactly limit reach the server and the last starts only once a
// slot frees.
TEST(ASIDataProvider, EachGroupRunsItsLimitAtOnceAndTheRestWait) {
    struct Case {
        std::optional<std::string> group;
        std::size_t limit;
    } cases[] = {{std::nullopt, 5}, {"default", 5}, {"JsonGroup", 2}, {"anyOther", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group.value_or("(none)"));
        LoopbackServer server;
        // Held replies keep each request open, so each one occupies a slot of its group.
        server.route("GET", "/held", ScriptedReply{}.held());
        auto requests = track(server, "/held", static_cast<int>(c.limit) + 1);
        for (auto& t : requests) ASIDataProvider::sharedASIDataProvider().addASIRequest(t->request, c.group);
        ASSERT_TRUE(waitFor([&] { return server.heldCount() == c.limit; }));
        // Another moment on the loop: the last one still has not reached the server.
        core::RunLoop::main().runFor(0.2);
        EXPECT_EQ(server.requestCount(), c.limit);
        EXPECT_FALSE(requests.back()->request->isExecuting());
        // Releasing the held replies finishes the first requests, which frees a slot for the
        // waiting one; the server's count then becomes limit + 1.
        server.release();
        ASSERT_TRUE(waitFor([&] {
            for (auto& t : requests)
                if (!t->finished) return false;
            return true;
        }));
        EXPECT_EQ(server.requestCount(), c.limit + 1);
    }
}

// JsonGroup runs 2 at once, so held and dropped run while waiting queues. The cut-off reply fails
// dropped with an error that is not a cancellation, and the provider then cancels held and
// waiting. The OtherGroup request is left open and finishes after release.
TEST(ASIDataProvider, ATransferFailureCancelsTheRestOfItsGroupOnly) {
    LoopbackServer server;
    server.route("GET", "/held", ScriptedReply{}.held());
    server.route("GET", "/drop", ScriptedReply{}.withBody("0123456789").droppingAfter(2));
    auto held = track(server, "/held", 1);
    auto dropped = track(server, "/drop", 1);
    auto waiting = track(server, "/held", 1);
    auto elsewhere = track(server, "/held", 1);
    auto& provider = ASIDataProvider::sharedASIDataProvider();
    provider.addASIRequest(held[0]->request, "JsonGroup");
    // Waiting for each held request to reach the server before adding the next fixes the order in
    // which requests take their group's slots.
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    provider.addASIRequest(elsewhere[0]->request, "OtherGroup");
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 2; }));
    provider.addASIRequest(dropped[0]->request, "JsonGroup");
    provider.addASIRequest(waiting[0]->request, "JsonGroup");

    ASSERT_TRUE(waitFor([&] { return dropped[0]->ended() && held[0]->ended() && waiting[0]->ended(); }));
    ASSERT_TRUE(dropped[0]->error);
    EXPECT_FALSE(dropped[0]->cancelled());
    EXPECT_TRUE(held[0]->cancelled());
    EXPECT_TRUE(waiting[0]->cancelled());
    EXPECT_FALSE(elsewhere[0]->ended());
    server.release();
    ASSERT_TRUE(waitFor([&] { return elsewhere[0]->ended(); }));
    EXPECT_TRUE(elsewhere[0]->finished);
}

// In the "cancelLast" group each new request cancels the older ones: the second add cancels
// older[0] while older[1] reaches the server, and the third add cancels older[1] while newer runs
// to completion with body "ok".
TEST(ASIDataProvider, CancelLastCancelsTheOlderRequestsAndRunsTheNewOne) {
    LoopbackServer server;
    server.route("GET", "/held", ScriptedReply{}.held());
    server.route("GET", "/now", ScriptedReply{}.withBody("ok"));
    auto older = track(server, "/held", 2);
    auto newer = track(server, "/now", 1);
    auto& provider = ASIDataProvider::sharedASIDataProvider();
    provider.addASIRequest(older[0]->request, "cancelLast");
    provider.addASIRequest(older[1]->request, "cancelLast");
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    EXPECT_TRUE(older[0]->cancelled());
    EXPECT_FALSE(older[1]->ended());

    provider.addASIRequest(newer[0]->request, "cancelLast");
    // This is checked without running the loop, so the test expects the cancellation to be
    // reported during the addASIRequest call itself.
    EXPECT_TRUE(older[1]->cancelled());
    ASSERT_TRUE(waitFor([&] { return newer[0]->ended(); }));
    EXPECT_TRUE(newer[0]->finished);
    EXPECT_EQ(newer[0]->request->responseString(), "ok");
}

TEST(ASIDataProvider, GroupsCanBeSuspendedResumedCancelledAndResized) {
    LoopbackServer server;
    server.route("GET", "/held", ScriptedReply{}.held());
    auto& provider = ASIDataProvider::sharedASIDataProvider();
    // Nothing happens for groups that do not exist.
    provider.cancelRequestGroup("none");
    provider.suspendRequestGroup("none");
    provider.resumeRequestGroup("none");
    EXPECT_FALSE(provider.queueForGroup("none"));

    // Setting a limit creates the group's queue, which then reports that limit.
    provider.setMaxConcurrentOperationCount(1, "wide");
    ASSERT_TRUE(provider.queueForGroup("wide"));
    EXPECT_EQ(provider.queueForGroup("wide")->maxConcurrentOperationCount(), 1);

    auto requests = track(server, "/held", 4);
    for (auto& t : requests) provider.addASIRequest(t->request, "wide");
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    // Suspended, the group starts nothing new even with room for it.
    provider.suspendRequestGroup("wide");
    // Raising the limit from 1 to 3 while suspended starts nothing. After the resume, 3 requests
    // are held: the first plus two that were queued.
    provider.setMaxConcurrentOperationCount(3, "wide");
    core::RunLoop::main().runFor(0.2);
    EXPECT_EQ(server.requestCount(), 1u);
    provider.resumeRequestGroup("wide");
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 3; }));
    // Cancelling the group cancels all four requests, both those already at the server and the one
    // still queued.
    provider.cancelRequestGroup("wide");
    for (auto& t : requests) EXPECT_TRUE(t->cancelled());
}

// The provider leaves a request's own delegate in place, so the listener is told of the finish and
// the request's completion block never runs; a request without a delegate gets the provider as its
// delegate.
TEST(ASIDataProvider, ARequestWithItsOwnDelegateKeepsItAndLosesItsCallbacks) {
    struct Listener : net::HttpRequestDelegate {
        int finished = 0;
        void requestFinished(net::HttpRequest&) override { ++finished; }
    };
    LoopbackServer server;
    server.route("GET", "/now", ScriptedReply{}.withBody("ok"));
    auto listener = std::make_shared<Listener>();
    auto withDelegate = track(server, "/now", 1);
    withDelegate[0]->request->setDelegate(listener);
    auto plain = track(server, "/now", 1);
    auto& provider = ASIDataProvider::sharedASIDataProvider();
    provider.addASIRequest(withDelegate[0]->request);
    provider.addASIRequest(plain[0]->request);
    ASSERT_TRUE(waitFor([&] { return listener->finished == 1 && plain[0]->finished; }));
    // Running until idle lets any pending callbacks run, so the check on withDelegate's completion
    // block is not made too early.
    core::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(withDelegate[0]->finished);
    EXPECT_EQ(plain[0]->request->delegate().lock().get(), &provider);
}

TEST(ASIDataProvider, ReportsAGroupsProgressToItsListener) {
    struct Listener : ASIGroupProgressDelegate {
        std::vector<double> seen;
        void setProgress(double fraction) override { seen.push_back(fraction); }
    };
    LoopbackServer server;
    server.route("GET", "/now", ScriptedReply{}.withBody("ok"));
    auto listener = std::make_shared<Listener>();
    auto& provider = ASIDataProvider::sharedASIDataProvider();
    // Registering a progress listener creates the group; the test expects that group to allow 4
    // requests at once.
    provider.setShowDetailProgress(false, "tracked", listener);
    EXPECT_EQ(provider.queueForGroup("tracked")->maxConcurrentOperationCount(), 4);
    auto requests = track(server, "/now", 2);
    for (auto& t : requests) provider.addASIRequest(t->request, "tracked");
    ASSERT_TRUE(waitFor([&] { return requests[0]->finished && requests[1]->finished; }));
    core::RunLoop::main().runUntilIdle();
    ASSERT_FALSE(listener->seen.empty());
    EXPECT_DOUBLE_EQ(listener->seen.back(), 1.0);
    // With two requests in the group, the first report is 0.5 and the last is 1.0.
    EXPECT_DOUBLE_EQ(listener->seen.front(), 0.5);
}
