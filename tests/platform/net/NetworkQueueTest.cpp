#include "platform/net/NetworkQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/net/NetworkError.h"
#include "tests/support/LoopbackServer.h"

using core::RunLoop;
using net::HttpRequest;
using net::NetworkErrorCode;
using net::NetworkQueue;
using testsupport::LoopbackServer;
using testsupport::ScriptedReply;

namespace {

bool waitFor(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, 10.0); }

class NetworkQueueTest : public testing::Test {
protected:
    std::shared_ptr<HttpRequest> request(const std::string& path, int priority = 0) {
        auto r = HttpRequest::create(server.url(path));
        r->setQueuePriority(priority);
        r->setCompletionBlock([this, path](HttpRequest&) { ended.push_back(path); });
        r->setFailedBlock([this, path](HttpRequest&, const core::Error& error) {
            ended.push_back(path + (net::isNetworkError(error, NetworkErrorCode::cancelled) ? " cancelled" : " failed"));
        });
        return r;
    }
    bool allEnded(std::size_t count) {
        return waitFor([&] { return ended.size() == count; });
    }
    std::vector<std::string> arrivedPaths() const {
        std::vector<std::string> paths;
        for (const auto& r : server.requests()) paths.push_back(r.path);
        return paths;
    }

    LoopbackServer server;
    std::vector<std::string> ended;
};

}  // namespace

TEST_F(NetworkQueueTest, StartsOnlyAfterGoAndRunsNoMoreThanItsLimit) {
    server.route("GET", "/held", ScriptedReply().held());
    server.route("GET", "/third", ScriptedReply());
    auto queue = NetworkQueue::create();
    EXPECT_TRUE(queue->isSuspended());
    EXPECT_EQ(queue->maxConcurrentOperationCount(), 4);
    queue->setMaxConcurrentOperationCount(2);
    queue->addOperation(request("/held"));
    queue->addOperation(request("/held"));
    queue->addOperation(request("/third"));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(server.requestCount(), 0u);

    queue->go();
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 2; }));
    EXPECT_EQ(server.requestsFor("/third").size(), 0u);
    EXPECT_EQ(queue->requestsCount(), 3u);

    server.release();
    ASSERT_TRUE(allEnded(3));
    // The third starts once either held one ends; the other may still end after it.
    EXPECT_EQ(std::count(ended.begin(), ended.end(), "/third"), 1);
    EXPECT_EQ(queue->requestsCount(), 0u);
}

TEST_F(NetworkQueueTest, HigherPriorityStartsFirstAndEqualsKeepTheirOrder) {
    server.route("GET", "/gate", ScriptedReply().held());
    for (const char* path : {"/low", "/normal-1", "/high", "/normal-2"}) server.route("GET", path, ScriptedReply());
    auto queue = NetworkQueue::create();
    queue->setMaxConcurrentOperationCount(1);
    queue->addOperation(request("/gate"));
    queue->go();
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    queue->addOperation(request("/low", -4));
    queue->addOperation(request("/normal-1", 0));
    queue->addOperation(request("/high", 4));
    queue->addOperation(request("/normal-2", 0));
    server.release();
    ASSERT_TRUE(allEnded(5));
    EXPECT_EQ(arrivedPaths(), (std::vector<std::string>{"/gate", "/high", "/normal-1", "/normal-2", "/low"}));
}

TEST_F(NetworkQueueTest, SuspendHoldsBackNewStartsUntilResumed) {
    server.route("GET", "/a", ScriptedReply());
    auto queue = NetworkQueue::create();
    queue->go();
    queue->setSuspended(true);
    queue->addOperation(request("/a"));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(queue->requestsCount(), 1u);
    EXPECT_EQ(server.requestCount(), 0u);
    queue->setSuspended(false);
    ASSERT_TRUE(allEnded(1));
    EXPECT_EQ(ended, (std::vector<std::string>{"/a"}));
}

TEST_F(NetworkQueueTest, CancelAllEndsWaitingAndRunningRequestsWithTheCancellationError) {
    server.route("GET", "/held", ScriptedReply().held());
    auto queue = NetworkQueue::create();
    queue->setMaxConcurrentOperationCount(1);
    queue->addOperation(request("/held"));
    queue->addOperation(request("/waiting"));
    queue->go();
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    queue->cancelAllOperations();
    EXPECT_EQ(ended, (std::vector<std::string>{"/waiting cancelled", "/held cancelled"}));
    EXPECT_EQ(queue->requestsCount(), 0u);
    EXPECT_EQ(server.requestsFor("/waiting").size(), 0u);
}

TEST_F(NetworkQueueTest, AFailedTransferCancelsTheRestButACancellationDoesNot) {
    server.route("GET", "/held", ScriptedReply().held());
    server.route("GET", "/cut", ScriptedReply().withBody(std::string(1000, 'x')).droppingAfter(10));
    auto queue = NetworkQueue::create();
    queue->setMaxConcurrentOperationCount(2);
    auto cancelled = request("/held");
    queue->addOperation(cancelled);
    queue->addOperation(request("/held"));
    queue->addOperation(request("/cut"));
    queue->addOperation(request("/waiting"));
    queue->go();
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 2; }));

    // A cancellation leaves the others alone: the next one starts in its place.
    cancelled->cancel();
    ASSERT_TRUE(allEnded(4));
    EXPECT_EQ(ended[0], "/held cancelled");
    EXPECT_EQ(ended[1], "/cut failed");
    EXPECT_EQ(std::count(ended.begin(), ended.end(), "/held cancelled"), 2);
    EXPECT_EQ(std::count(ended.begin(), ended.end(), "/waiting cancelled"), 1);
    EXPECT_EQ(server.requestsFor("/waiting").size(), 0u);
}

TEST_F(NetworkQueueTest, WithoutTheCascadeAFailureEndsOnlyItself) {
    server.route("GET", "/ok", ScriptedReply());
    auto queue = NetworkQueue::create();
    queue->setShouldCancelAllRequestsOnFailure(false);
    queue->setMaxConcurrentOperationCount(1);
    queue->addOperation(request("/missing"));
    auto failing = HttpRequest::create("http://127.0.0.1:1/");
    failing->setFailedBlock([this](HttpRequest&, const core::Error&) { ended.push_back("refused failed"); });
    queue->addOperation(failing);
    queue->addOperation(request("/ok"));
    queue->go();
    ASSERT_TRUE(allEnded(3));
    EXPECT_EQ(ended, (std::vector<std::string>{"/missing", "refused failed", "/ok"}));
}

// Every place that frees takes the next request on the network thread, also when several free at
// once, and only as many start as places freed.
TEST_F(NetworkQueueTest, EveryPlaceThatFreesWhileTheMainLoopIsNotRunningTakesTheNextOne) {
    for (const int places : {1, 2, 3}) {
        SCOPED_TRACE(places);
        LoopbackServer gateServer;
        gateServer.route("GET", "/gate", ScriptedReply().held());
        std::vector<std::string> nextPaths;
        for (int i = 0; i <= places; ++i) {
            nextPaths.push_back("/next" + std::to_string(i));
            gateServer.route("GET", nextPaths.back(), ScriptedReply());
        }
        std::size_t endings = 0;
        auto queue = NetworkQueue::create();
        queue->setMaxConcurrentOperationCount(places);
        for (const auto& path : std::vector<std::string>(static_cast<std::size_t>(places), "/gate")) {
            auto r = HttpRequest::create(gateServer.url(path));
            r->setCompletionBlock([&endings](HttpRequest&) { ++endings; });
            queue->addOperation(r);
        }
        for (const auto& path : nextPaths) {
            auto r = HttpRequest::create(gateServer.url(path));
            r->setCompletionBlock([&endings](HttpRequest&) { ++endings; });
            queue->addOperation(r);
        }
        queue->go();
        ASSERT_TRUE(waitFor([&] { return gateServer.heldCount() == static_cast<std::size_t>(places); }));

        gateServer.release();
        // Nothing runs the main loop here, so only the network thread can start the next ones.
        const auto arrived = [&] {
            std::size_t count = 0;
            for (const auto& path : nextPaths) count += gateServer.requestsFor(path).size();
            return count;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (arrived() < static_cast<std::size_t>(places) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The first ones due, one per freed place; the last waits for the main thread.
        for (int i = 0; i < places; ++i) EXPECT_EQ(gateServer.requestsFor(nextPaths[i]).size(), 1u) << nextPaths[i];
        EXPECT_TRUE(gateServer.requestsFor(nextPaths.back()).empty());
        ASSERT_TRUE(waitFor([&] { return endings == static_cast<std::size_t>(2 * places + 1); }));
        EXPECT_EQ(gateServer.requestsFor(nextPaths.back()).size(), 1u);
    }
}

// A transfer can end cleanly and still fail its request: the next one waits for the queue's word.
TEST_F(NetworkQueueTest, ARequestThatFailsAfterACleanTransferStartsNoNextOne) {
    server.route("GET", "/package", ScriptedReply().withBody("bytes"));
    server.route("GET", "/next", ScriptedReply());
    // A folder with something in it stands where the download goes, so it cannot be moved there.
    const auto taken = core::Sandbox::tmp() / "taken";
    std::filesystem::create_directories(taken / "inside");
    auto download = request("/package");
    download->setDownloadDestinationPath(taken);
    download->setTemporaryFileDownloadPath(core::Sandbox::tmp() / "package.part");
    auto queue = NetworkQueue::create();
    queue->setMaxConcurrentOperationCount(1);
    queue->addOperation(download);
    queue->addOperation(request("/next"));
    queue->go();
    ASSERT_TRUE(allEnded(2));
    EXPECT_EQ(ended, (std::vector<std::string>{"/package failed", "/next cancelled"}));
    EXPECT_TRUE(server.requestsFor("/next").empty());
}

TEST_F(NetworkQueueTest, ARequestDueNextDoesNotStartAsAPlaceFreesOnceCancelledOrHeldBack) {
    const struct {
        const char* name;
        std::function<void(NetworkQueue&, HttpRequest&)> holdBack;
        std::function<void(NetworkQueue&)> letGo;
        std::vector<std::string> ended;
    } cases[] = {
        {"cancelled", [](NetworkQueue&, HttpRequest& next) { next.cancel(); }, nullptr,
         {"/next cancelled", "/gate", "/after"}},
        {"suspended", [](NetworkQueue& queue, HttpRequest&) { queue.setSuspended(true); },
         [](NetworkQueue& queue) { queue.setSuspended(false); }, {"/gate", "/next", "/after"}},
        {"no place left", [](NetworkQueue& queue, HttpRequest&) { queue.setMaxConcurrentOperationCount(0); },
         [](NetworkQueue& queue) { queue.setMaxConcurrentOperationCount(1); }, {"/gate", "/next", "/after"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer gateServer;
        gateServer.route("GET", "/gate", ScriptedReply().held());
        for (const char* path : {"/next", "/after"}) gateServer.route("GET", path, ScriptedReply());
        std::vector<std::string> endings;
        const auto make = [&](const std::string& path) {
            auto r = HttpRequest::create(gateServer.url(path));
            r->setCompletionBlock([&endings, path](HttpRequest&) { endings.push_back(path); });
            r->setFailedBlock([&endings, path](HttpRequest&, const core::Error&) { endings.push_back(path + " cancelled"); });
            return r;
        };
        auto queue = NetworkQueue::create();
        queue->setMaxConcurrentOperationCount(1);
        auto next = make("/next");
        queue->addOperation(make("/gate"));
        queue->addOperation(next);
        queue->go();
        ASSERT_TRUE(waitFor([&] { return gateServer.heldCount() == 1; }));

        c.holdBack(*queue, *next);
        gateServer.release();
        ASSERT_TRUE(waitFor([&] { return std::count(endings.begin(), endings.end(), "/gate") == 1; }));
        EXPECT_FALSE(next->isExecuting());
        if (c.letGo) c.letGo(*queue);
        queue->addOperation(make("/after"));
        ASSERT_TRUE(waitFor([&] { return endings.size() == 3; }));
        EXPECT_EQ(endings, c.ended);
        EXPECT_EQ(gateServer.requestsFor("/next").size(), c.letGo ? 1u : 0u);
    }
}

TEST_F(NetworkQueueTest, ACallbackMayLetGoOfTheQueue) {
    server.route("GET", "/held", ScriptedReply().held());
    server.route("GET", "/next", ScriptedReply());

    // Cancelling everything, while a failure callback drops the only owner: the queue lives on
    // until the cancelling is over, as it still has work of its own to finish.
    auto owner = NetworkQueue::create();
    std::weak_ptr<NetworkQueue> watcher = owner;
    owner->setMaxConcurrentOperationCount(1);
    auto first = request("/held");
    bool aliveInCallback = false;
    first->setFailedBlock([&](HttpRequest&, const core::Error&) {
        ended.push_back("/held cancelled");
        owner.reset();
        aliveInCallback = !watcher.expired();
    });
    owner->addOperation(first);
    owner->addOperation(request("/waiting"));
    owner->go();
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    auto queue = owner.get();
    queue->cancelAllOperations();
    EXPECT_EQ(ended, (std::vector<std::string>{"/waiting cancelled", "/held cancelled"}));
    EXPECT_TRUE(aliveInCallback);
    EXPECT_TRUE(watcher.expired());

    // Let go of by a completion, the queue still runs what waits in it, then ends.
    ended.clear();
    server.release();
    auto released = NetworkQueue::create();
    watcher = released;
    released->setMaxConcurrentOperationCount(1);
    auto gate = request("/next");
    gate->setCompletionBlock([&](HttpRequest&) {
        ended.push_back("/next");
        released.reset();
    });
    released->addOperation(gate);
    released->addOperation(request("/next"));
    released->addOperation(request("/next"));
    released->go();
    ASSERT_TRUE(allEnded(3));
    EXPECT_EQ(server.requestsFor("/next").size(), 3u);
    EXPECT_TRUE(waitFor([&] { return watcher.expired(); }));

    // A suspended queue nobody holds can never run its requests: it goes at once.
    auto idle = NetworkQueue::create();
    idle->addOperation(request("/next"));
    watcher = idle;
    idle.reset();
    EXPECT_TRUE(watcher.expired());
}
