#include "platform/net/NetworkQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/net/NetworkError.h"
#include "tests/platform/net/WatchedCurl.h"
#include "tests/support/LoopbackServer.h"

using core::RunLoop;
using net::HttpRequest;
using net::NetworkErrorCode;
using net::NetworkQueue;
using testsupport::LoopbackServer;
using testsupport::ScriptedReply;

namespace {

bool waitFor(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, 10.0); }

// Waits without running the main loop, for what the network thread does on its own; polls, as what
// is in flight changes without a post when a transfer is cancelled.
bool waitOffTheMainLoop(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

// A request to `path` at `at` that notes how it ended in `ended`: the path, followed by
// " cancelled" or " failed" when it did not finish.
std::shared_ptr<HttpRequest> notingEnd(const LoopbackServer& at, const std::string& path, std::vector<std::string>& ended) {
    auto r = HttpRequest::create(at.url(path));
    r->setCompletionBlock([&ended, path](HttpRequest&) { ended.push_back(path); });
    r->setFailedBlock([&ended, path](HttpRequest&, const core::Error& error) {
        ended.push_back(path + (net::isNetworkError(error, NetworkErrorCode::cancelled) ? " cancelled" : " failed"));
    });
    return r;
}

// A queue of one place, running `first`, whose reply `at` holds, with `next` waiting.
std::shared_ptr<NetworkQueue> oneRunningHeldAt(const LoopbackServer& at, const std::shared_ptr<HttpRequest>& first,
                                               const std::shared_ptr<HttpRequest>& next) {
    auto queue = NetworkQueue::create();
    queue->setMaxConcurrentOperationCount(1);
    queue->addOperation(first);
    queue->addOperation(next);
    queue->go();
    EXPECT_TRUE(waitFor([&] { return at.heldCount() == 1; }));
    return queue;
}

class NetworkQueueTest : public testing::Test {
protected:
    std::shared_ptr<HttpRequest> request(const std::string& path, int priority = 0) {
        auto r = notingEnd(server, path, ended);
        r->setQueuePriority(priority);
        return r;
    }
    std::shared_ptr<NetworkQueue> oneRunningHeld(const std::shared_ptr<HttpRequest>& first, const std::shared_ptr<HttpRequest>& next) {
        return oneRunningHeldAt(server, first, next);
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
    auto queue = oneRunningHeld(request("/held"), request("/waiting"));
    queue->cancelAllOperations();
    EXPECT_EQ(ended, (std::vector<std::string>{"/waiting cancelled", "/held cancelled"}));
    EXPECT_EQ(queue->requestsCount(), 0u);
    EXPECT_EQ(server.requestsFor("/waiting").size(), 0u);
}

// A request the network thread started from its reservation, and the server answered, ends as
// cancelled when the queue is cancelled before this thread heard of it: its reply is dropped.
TEST_F(NetworkQueueTest, CancelAllEndsAReservedRequestThatTheNetworkThreadSent) {
    server.route("GET", "/gate", ScriptedReply().held());
    server.route("GET", "/next", ScriptedReply());
    auto queue = oneRunningHeld(request("/gate"), request("/next"));
    server.release();
    ASSERT_TRUE(waitOffTheMainLoop([&] { return server.requestsFor("/next").size() == 1 && RunLoop::main().postsComing() == 0; }));
    queue->cancelAllOperations();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(ended, (std::vector<std::string>{"/gate cancelled", "/next cancelled"}));
    EXPECT_EQ(queue->requestsCount(), 0u);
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
        waitOffTheMainLoop([&] { return arrived() >= static_cast<std::size_t>(places); });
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

// A failure, another request's good end and a cancellation, in every order, heard by the main loop
// as each comes or only once all have come: nothing that was still to start when the failure came
// reaches the server (the failure cancels it), every request ends exactly once, and the waiting
// ones go out in priority order.
TEST_F(NetworkQueueTest, NothingStartsBehindAFailureWhateverOrderTheEndsComeIn) {
    enum class Event { fail, goodEnd, cancel };
    const std::map<Event, const char*> names{{Event::fail, "fail"}, {Event::goodEnd, "good end"}, {Event::cancel, "cancel"}};
    for (const bool mainLoopBusy : {false, true}) {
        std::vector<Event> order{Event::fail, Event::goodEnd, Event::cancel};
        do {
            std::string trace = mainLoopBusy ? "main loop busy:" : "main loop free:";
            for (const Event e : order) trace += std::string(" ") + names.at(e);
            SCOPED_TRACE(trace);

            LoopbackServer failing;
            failing.route("GET", "/fail", ScriptedReply().withBody(std::string(1000, 'x')).droppingAfter(10).held());
            LoopbackServer serving;
            serving.route("GET", "/good", ScriptedReply().held());
            for (const char* path : {"/low", "/high"}) serving.route("POST", path, ScriptedReply());
            // Shared with the callbacks, which outlive a case that stops early.
            const auto endings = std::make_shared<std::map<std::string, int>>();
            const auto make = [&](const LoopbackServer& at, const std::string& path, int priority) {
                auto r = HttpRequest::create(at.url(path));
                r->setQueuePriority(priority);
                r->setCompletionBlock([endings, path](HttpRequest&) { ++(*endings)[path]; });
                r->setFailedBlock([endings, path](HttpRequest&, const core::Error&) { ++(*endings)[path]; });
                return r;
            };
            const auto makePost = [&](const std::string& path, int priority) {
                auto r = make(serving, path, priority);
                r->setRequestMethod("POST");
                r->setPostBody(core::Bytes{'p'});
                return r;
            };
            auto queue = NetworkQueue::create();
            queue->setMaxConcurrentOperationCount(2);
            auto good = make(serving, "/good", 8);
            queue->addOperation(make(failing, "/fail", 8));
            queue->addOperation(good);
            queue->addOperation(makePost("/low", 0));
            queue->addOperation(makePost("/high", 4));
            queue->go();
            ASSERT_TRUE(waitFor([&] { return failing.heldCount() == 1 && serving.heldCount() == 1; }));

            // What is still in flight once the events so far have played out: the failing request
            // until it fails, the good one until it ends or is cancelled, and, on a busy main loop,
            // the next one its cancellation started after the failure, held back until the main
            // loop hears of the failure (a good end before the failure leaves nothing waiting).
            bool failed = false, goodReleased = false, cancelled = false, goodBeforeFailure = false, heldBack = false;
            const auto inFlight = [&] {
                if (!mainLoopBusy && failed) return 0;
                return (failed ? 0 : 1) + (goodReleased || cancelled ? 0 : 1) + (heldBack ? 1 : 0);
            };
            const auto settled = [&] { return RunLoop::main().postsComing() == inFlight(); };
            const auto settle = [&] {
                if (mainLoopBusy) return waitOffTheMainLoop(settled);
                // What is handed over may start more: settled only once the loop has run it.
                return waitOffTheMainLoop([&] {
                    RunLoop::main().runUntilIdle();
                    if (!settled()) return false;
                    RunLoop::main().runUntilIdle();
                    return settled();
                });
            };
            std::size_t arrivedByFailure = 0;
            for (const Event event : order) {
                switch (event) {
                    case Event::fail:
                        failing.release();
                        failed = true;
                        goodBeforeFailure = goodReleased;
                        break;
                    case Event::goodEnd:
                        serving.release();
                        goodReleased = true;
                        break;
                    case Event::cancel:
                        good->cancel();
                        cancelled = true;
                        heldBack = mainLoopBusy && failed && !goodBeforeFailure;
                        break;
                }
                EXPECT_TRUE(settle());
                if (event == Event::fail) arrivedByFailure = serving.requestCount();
            }
            ASSERT_TRUE(waitFor([&] { return endings->size() == 4; }));
            RunLoop::main().runUntilIdle();

            for (const auto& [path, count] : *endings) EXPECT_EQ(count, 1) << path;
            EXPECT_EQ(serving.requestCount(), arrivedByFailure);
            std::vector<std::string> posted;
            for (const auto& r : serving.requests()) {
                if (r.method == "POST") posted.push_back(r.path);
            }
            const std::vector<std::string> priorityOrder{"/high", "/low"};
            ASSERT_LE(posted.size(), priorityOrder.size());
            EXPECT_TRUE(std::equal(posted.begin(), posted.end(), priorityOrder.begin()));
            // A place freed before the failure goes to the one due next.
            EXPECT_EQ(!posted.empty(), order.front() != Event::fail);
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// Started by hand while its queue holds it reserved, a request goes out once, not again from its
// reservation when a place frees.
TEST_F(NetworkQueueTest, ARequestStartedByHandLeavesItsReservation) {
    server.route("GET", "/gate", ScriptedReply().held());
    server.route("GET", "/next", ScriptedReply());
    auto next = request("/next");
    auto queue = oneRunningHeld(request("/gate"), next);
    next->startAsynchronous();
    ASSERT_TRUE(waitFor([&] { return server.requestsFor("/next").size() == 1; }));
    server.release();
    ASSERT_TRUE(allEnded(2));
    ASSERT_TRUE(waitOffTheMainLoop([] { return RunLoop::main().postsComing() == 0; }));
    EXPECT_EQ(server.requestsFor("/next").size(), 1u);
    EXPECT_EQ(queue->requestsCount(), 0u);
}

// Started by hand after a transfer of its queue failed, before this thread heard of the failure, a
// request of the queue is sent only when the failure will not cancel it. In a queue that cancels on
// failure it is not sent: started asynchronously it waits with the rest and is cancelled with them;
// started synchronously, or asynchronously and then synchronously while it waits, it ends at once as
// cancelled, as this thread cannot wait. In a queue that does not, it goes out: asynchronously once
// the failure is heard, synchronously at once.
struct StartedByHand {
    enum class How { asynchronously, synchronously, asynchronouslyThenSynchronously };
    How how;
    bool cancelsOnFailure;
};

class NetworkQueueStartedByHandTest : public NetworkQueueTest, public testing::WithParamInterface<StartedByHand> {};

TEST_P(NetworkQueueStartedByHandTest, AfterAFailureARequestGoesOutOnlyWhenTheFailureWillNotCancelIt) {
    const auto [how, cancelsOnFailure] = GetParam();
    const bool synchronous = how != StartedByHand::How::asynchronously;
    server.route("GET", "/cut", ScriptedReply().withBody(std::string(1000, 'x')).droppingAfter(10).held());
    server.route("GET", "/by-hand", ScriptedReply());
    server.route("GET", "/elsewhere", ScriptedReply());
    auto byHand = request("/by-hand");
    auto queue = oneRunningHeld(request("/cut"), byHand);
    queue->setShouldCancelAllRequestsOnFailure(cancelsOnFailure);
    server.release();
    // The failure is handed over; the main loop has not run since.
    ASSERT_TRUE(waitOffTheMainLoop([] { return RunLoop::main().postsComing() == 0; }));
    if (how != StartedByHand::How::synchronously) byHand->startAsynchronous();
    if (synchronous) byHand->startSynchronous();
    // Sent and answered after the one started by hand would have gone out.
    auto elsewhere = HttpRequest::create(server.url("/elsewhere"));
    elsewhere->startSynchronous();
    ASSERT_EQ(elsewhere->responseStatusCode(), 200);

    ASSERT_TRUE(allEnded(2));
    const std::string byHandEnd = cancelsOnFailure ? "/by-hand cancelled" : "/by-hand";
    const std::vector<std::string> inOrder{"/cut failed", byHandEnd};
    EXPECT_EQ(ended, synchronous ? std::vector<std::string>(inOrder.rbegin(), inOrder.rend()) : inOrder);
    EXPECT_EQ(server.requestsFor("/by-hand").size(), cancelsOnFailure ? 0u : 1u);
    EXPECT_EQ(queue->requestsCount(), 0u);
}

std::vector<StartedByHand> everyWayToStartByHand() {
    std::vector<StartedByHand> cases;
    for (const bool cancels : {true, false}) {
        for (const auto how : {StartedByHand::How::asynchronously, StartedByHand::How::synchronously,
                               StartedByHand::How::asynchronouslyThenSynchronously}) {
            cases.push_back({how, cancels});
        }
    }
    return cases;
}

std::string nameOf(const testing::TestParamInfo<StartedByHand>& info) {
    const char* names[] = {"Asynchronously", "Synchronously", "AsynchronouslyThenSynchronously"};
    return std::string(names[static_cast<int>(info.param.how)]) +
           (info.param.cancelsOnFailure ? "InACancellingQueue" : "InAQueueThatDoesNotCancel");
}

INSTANTIATE_TEST_SUITE_P(Started, NetworkQueueStartedByHandTest, testing::ValuesIn(everyWayToStartByHand()), nameOf);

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
        const auto make = [&](const std::string& path) { return notingEnd(gateServer, path, endings); };
        auto next = make("/next");
        auto queue = oneRunningHeldAt(gateServer, make("/gate"), next);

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

// A queue of one place runs a request the server holds, with the next one due; a request of the
// queue started synchronously by hand, and answered at once, takes a place of its own meanwhile.
// Once it has returned, the next one waits for the held one: the place the hand-started one left
// was counted by the queue as it returned, and is not given to the next one a second time. Every
// request ends once. Left to the threads, the network thread may or may not have finished with that
// end by the time the main thread has; stopped right after taking the end in, it has not.
TEST_F(NetworkQueueTest, ARequestStartedSynchronouslyByHandLeavesNoSecondPlaceBehind) {
    const struct {
        const char* name;
        bool pauseAfterTheEnd;
        int rounds;
    } cases[] = {{"left to the threads", false, 15}, {"network thread stopped after the end", true, 1}};
    for (const auto& c : cases) {
        for (int round = 0; round < c.rounds; ++round) {
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            LoopbackServer roundServer;
            roundServer.route("GET", "/held", ScriptedReply().held());
            for (const char* path : {"/next", "/by-hand", "/elsewhere"}) roundServer.route("GET", path, ScriptedReply());
            std::vector<std::string> endings;
            const auto make = [&](const std::string& path) { return notingEnd(roundServer, path, endings); };
            auto next = make("/next");
            auto queue = oneRunningHeldAt(roundServer, make("/held"), next);

            auto byHand = make("/by-hand");
            queue->addOperation(byHand);
            std::optional<watchedcurl::PauseAfterEnd> pause;
            if (c.pauseAfterTheEnd) pause.emplace("/by-hand");
            byHand->startSynchronous();
            EXPECT_EQ(endings, std::vector<std::string>{"/by-hand"});
            if (pause) {
                EXPECT_TRUE(pause->waitUntilPaused());
                pause->resume();
            }
            // Taken in by the network thread only after the pass that took the end in.
            HttpRequest::create(roundServer.url("/elsewhere"))->startSynchronous();
            // Only the held one is still to come; what came, the main loop runs.
            ASSERT_TRUE(waitOffTheMainLoop([] { return RunLoop::main().postsComing() == 1; }));
            RunLoop::main().runUntilIdle();
            // A decision of the queue, which takes its reservations back.
            queue->go();
            EXPECT_FALSE(next->isExecuting());
            EXPECT_TRUE(roundServer.requestsFor("/next").empty());

            roundServer.release();
            ASSERT_TRUE(waitFor([&] { return endings.size() == 3; })) << testing::PrintToString(endings);
            EXPECT_EQ(endings, (std::vector<std::string>{"/by-hand", "/held", "/next"}));
            EXPECT_EQ(roundServer.requestsFor("/next").size(), 1u);
        }
    }
}

// The network thread starts a reserved request in the place a good end frees. Should that request's
// news reach this thread before its queue has heard of the freed place (here the first one's
// completion runs the main loop until the second one's end has come, before the queue hears of the
// first end), its start comes with it: the request hears its head and its end, in order, once.
TEST_F(NetworkQueueTest, ANewsThatComesBeforeTheQueueHeardOfTheFreedPlaceComesWithItsStart) {
    struct HeadNoter : net::HttpRequestDelegate {
        explicit HeadNoter(std::vector<std::string>& ended) : ended(ended) {}
        void requestDidReceiveResponseHeaders(HttpRequest&, const net::HttpHeaders&) override { ended.push_back("/next head"); }
        std::vector<std::string>& ended;
    };
    server.route("GET", "/gate", ScriptedReply().held());
    server.route("GET", "/next", ScriptedReply());
    auto gate = request("/gate");
    auto next = request("/next");
    const auto noter = std::make_shared<HeadNoter>(ended);
    next->setDelegate(noter);
    gate->setCompletionBlock([&](HttpRequest&) {
        ended.push_back("/gate");
        EXPECT_TRUE(waitFor([&] { return server.requestsFor("/next").size() == 1 && RunLoop::main().postsComing() == 0; }));
        RunLoop::main().runUntilIdle();
    });
    auto queue = oneRunningHeld(gate, next);
    server.release();
    ASSERT_TRUE(allEnded(3));
    ASSERT_TRUE(waitOffTheMainLoop([] { return RunLoop::main().postsComing() == 0; }));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(ended, (std::vector<std::string>{"/gate", "/next head", "/next"}));
    EXPECT_TRUE(next->isFinished());
    EXPECT_EQ(queue->requestsCount(), 0u);
}

// As above, with the reserved request failing, and the first one's completion running the main loop
// once more after the failure has been handed over, then starting a request of the queue by hand:
// the failure comes with its request's start, so the queue hears it (and cancels the rest) before
// the lane is let go in the same hand-over, and the request started by hand is never sent.
TEST_F(NetworkQueueTest, AFailureIsHeardBeforeItsLaneIsLetGoEvenByALoopRunInACallback) {
    server.route("GET", "/gate", ScriptedReply().held());
    server.route("GET", "/fail", ScriptedReply().withBody(std::string(1000, 'x')).droppingAfter(10));
    for (const char* path : {"/by-hand", "/elsewhere"}) server.route("GET", path, ScriptedReply());
    watchedcurl::TransferLog log(server.url("/by-hand"));
    auto gate = request("/gate");
    auto byHand = request("/by-hand");
    gate->setCompletionBlock([&](HttpRequest&) {
        ended.push_back("/gate");
        EXPECT_TRUE(waitOffTheMainLoop([&] { return server.requestsFor("/fail").size() == 1 && RunLoop::main().postsComing() == 0; }));
        // One turn: what was handed over, and nothing it posts.
        RunLoop::main().runFor(0);
        byHand->startAsynchronous();
        // Sent and answered after the one started by hand would have gone to libcurl.
        HttpRequest::create(server.url("/elsewhere"))->startSynchronous();
    });
    auto queue = oneRunningHeld(gate, request("/fail"));
    queue->addOperation(byHand);
    server.release();
    ASSERT_TRUE(allEnded(3));
    EXPECT_EQ(ended, (std::vector<std::string>{"/gate", "/fail failed", "/by-hand cancelled"}));
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(server.requestsFor("/by-hand").empty());
}

// Started synchronously from the completion of the request whose good end freed its place, a request
// the network thread has already sent from its reservation is waited for: it returns once the request
// has ended, its callbacks run.
TEST_F(NetworkQueueTest, StartedSynchronouslyOnceTheNetworkThreadSentItARequestReturnsOnceItEnded) {
    for (const int limit : {1, 2}) {
        SCOPED_TRACE(limit);
        LoopbackServer gateServer;
        gateServer.route("GET", "/gate", ScriptedReply().held());
        gateServer.route("GET", "/next", ScriptedReply().withBody("n").withDelay(0.05));
        std::vector<std::string> endings;
        auto queue = NetworkQueue::create();
        queue->setMaxConcurrentOperationCount(limit);
        auto next = notingEnd(gateServer, "/next", endings);
        bool finishedInTheCall = false;
        for (int i = 0; i < limit; ++i) {
            auto gate = notingEnd(gateServer, "/gate", endings);
            if (i == 0) {
                gate->setCompletionBlock([&](HttpRequest&) {
                    endings.push_back("/gate");
                    EXPECT_TRUE(waitOffTheMainLoop([&] { return gateServer.requestsFor("/next").size() == 1; }));
                    next->startSynchronous();
                    finishedInTheCall = next->isFinished() && endings.back() == "/next";
                });
            }
            queue->addOperation(gate);
        }
        queue->addOperation(next);
        queue->go();
        ASSERT_TRUE(waitFor([&] { return gateServer.heldCount() == static_cast<std::size_t>(limit); }));
        gateServer.release();
        ASSERT_TRUE(waitFor([&] { return endings.size() == static_cast<std::size_t>(limit + 1); }));
        EXPECT_TRUE(finishedInTheCall);
        EXPECT_EQ(std::count(endings.begin(), endings.end(), "/next"), 1);
        EXPECT_EQ(core::textOf(next->responseData()), "n");
        EXPECT_EQ(gateServer.requestsFor("/next").size(), 1u);
    }
}
