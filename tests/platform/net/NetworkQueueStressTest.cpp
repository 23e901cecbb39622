// Rounds of a queue's life drawn at random, each from its own seed: a queue of 1 to 3 places, that
// cancels the rest on a failure or not, runs 3 to 8 requests, a third of which fail by a dropped
// connection; the server lets the replies go one or two at a time, 0 to 4 ms apart, while the main
// thread starts requests by hand (asynchronously or synchronously), cancels one, or cancels all in
// the first 20 ms, and, in some rounds, the queue's owner lets go of it in the first failure's
// callback. Whatever order the threads run in, every request ends exactly once, within its
// time-out; no more of the queue's transfers are at the server at once than it may run; and, in a
// queue that cancels on failure, nothing of it is handed to libcurl after a transfer failed.
//
// The suite runs a few rounds from a fresh seed; scripts/stress-queue runs many, and replays one.
// VORNDAL_QUEUE_STRESS_ROUNDS sets how many, VORNDAL_QUEUE_STRESS_SEED the first round's seed (the
// next ones count up from it).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/NetworkError.h"
#include "platform/net/NetworkQueue.h"
#include "tests/platform/net/WatchedCurl.h"
#include "tests/support/LoopbackServer.h"

using core::RunLoop;
using net::HttpRequest;
using net::NetworkErrorCode;
using net::NetworkQueue;
using testsupport::LoopbackServer;
using testsupport::ReceivedRequest;
using testsupport::ScriptedReply;

namespace {

constexpr double kTimeOutSeconds = 10;
// How long past their time-out a round still waits for its requests before it counts them unended.
constexpr double kGraceSeconds = 2;
constexpr double kActionsWithinSeconds = 0.020;
constexpr double kMostBetweenReleasesSeconds = 0.004;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Action {
    enum class Kind { startAsynchronously, startSynchronously, cancel, cancelAll };
    double atSeconds;
    Kind kind;
    std::size_t request;
};

// One round, as its seed draws it.
struct Plan {
    int limit = 1;
    bool cancelsOnFailure = false;
    // The queue's owner lets go of it in the first failure callback.
    bool droppedInAFailure = false;
    // For each request: whether its reply drops the connection.
    std::vector<bool> fails;
    // In the order they come.
    std::vector<Action> actions;
};

Plan planFor(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    Plan plan;
    plan.limit = between(1, 3);
    plan.cancelsOnFailure = between(0, 1) == 1;
    plan.droppedInAFailure = between(0, 1) == 1;
    const int requests = between(3, 8);
    for (int i = 0; i < requests; ++i) plan.fails.push_back(between(0, 2) == 0);
    const int actions = between(1, 5);
    for (int i = 0; i < actions; ++i) {
        const double at = std::uniform_real_distribution<double>(0, kActionsWithinSeconds)(random);
        const auto kind = static_cast<Action::Kind>(between(0, 3));
        plan.actions.push_back({at, kind, static_cast<std::size_t>(between(0, requests - 1))});
    }
    std::sort(plan.actions.begin(), plan.actions.end(), [](const Action& a, const Action& b) { return a.atSeconds < b.atSeconds; });
    return plan;
}

std::string describe(const Plan& plan) {
    std::string text = "limit " + std::to_string(plan.limit) + (plan.cancelsOnFailure ? ", cancels on failure" : "") +
                       (plan.droppedInAFailure ? ", let go of in a failure" : "") + ", requests";
    for (std::size_t i = 0; i < plan.fails.size(); ++i) text += " " + std::to_string(i) + (plan.fails[i] ? " (fails)" : "");
    const char* names[] = {"start", "start synchronously", "cancel", "cancel all"};
    text += "; actions:";
    for (const auto& a : plan.actions) {
        text += " " + std::to_string(static_cast<int>(a.atSeconds * 1000)) + " ms " + names[static_cast<int>(a.kind)];
        if (a.kind != Action::Kind::cancelAll) text += " " + std::to_string(a.request);
    }
    return text;
}

// The server's side of a round. Holds every request until the releaser lets it go, and checks, as
// each comes, that no more of the queue's transfers are there at once than the queue may run: the
// requests there that are neither let go nor ended on the client, at most its limit plus one for
// each start by hand that made a transfer whose request has not ended yet (such a start takes a
// place of its own). The main thread tells a start that makes one from one that cannot (of a request
// running or ended), but not from that of a reserved request the network thread has just started
// (it only runs on): that one is given a place too, and the check is so much the looser then.
class Gate {
public:
    explicit Gate(const Plan& plan) : limit_(static_cast<std::size_t>(plan.limit)), fails_(plan.fails) {}
    ~Gate() { stop(); }

    // Server threads.
    ScriptedReply pass(const ReceivedRequest& request) {
        const std::size_t id = std::stoul(request.query.substr(request.query.find('=') + 1));
        std::unique_lock lock(mutex_);
        arrived_.push_back(id);
        const auto there = std::count_if(arrived_.begin(), arrived_.end(), [&](std::size_t a) { return !released_.contains(a) && !endedOnClient_.contains(a); });
        const auto byHand = std::count_if(startedByHand_.begin(), startedByHand_.end(), [&](std::size_t h) { return !endedOnClient_.contains(h); });
        if (static_cast<std::size_t>(there) > limit_ + static_cast<std::size_t>(byHand)) {
            faults_.push_back("request " + std::to_string(id) + " reached the server with " + std::to_string(there) +
                              " of the queue's there, " + std::to_string(byHand) + " of them started by hand");
        }
        changed_.notify_all();
        changed_.wait(lock, [&] { return stopping_ || released_.contains(id); });
        if (!fails_[id]) return ScriptedReply().withBody("ok");
        return ScriptedReply().withBody(std::string(1000, 'x')).droppingAfter(10);
    }

    // Main thread, before the request may reach the server or go from it: a start by hand that may
    // make a transfer.
    void startedByHand(std::size_t id) {
        std::lock_guard lock(mutex_);
        startedByHand_.insert(id);
    }
    void endedOnClient(std::size_t id) {
        std::lock_guard lock(mutex_);
        endedOnClient_.insert(id);
    }

    // Lets the requests that came go, one or two at a time, a random while apart.
    void startReleasing(std::uint64_t seed) {
        releaser_ = std::thread([this, seed] { release(seed); });
    }
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (releaser_.joinable()) releaser_.join();
    }

    std::vector<std::string> faults() const {
        std::lock_guard lock(mutex_);
        return faults_;
    }

private:
    void release(std::uint64_t seed) {
        std::mt19937_64 random(seed + 1);
        std::unique_lock lock(mutex_);
        for (;;) {
            std::vector<std::size_t> waiting;
            changed_.wait(lock, [&] {
                waiting.clear();
                std::copy_if(arrived_.begin(), arrived_.end(), std::back_inserter(waiting), [&](std::size_t a) { return !released_.contains(a); });
                return stopping_ || !waiting.empty();
            });
            if (stopping_) return;
            std::shuffle(waiting.begin(), waiting.end(), random);
            const auto count = std::min<std::size_t>(waiting.size(), std::uniform_int_distribution<std::size_t>(1, 2)(random));
            released_.insert(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(count));
            changed_.notify_all();
            const double pause = std::uniform_real_distribution<double>(0, kMostBetweenReleasesSeconds)(random);
            changed_.wait_for(lock, std::chrono::duration<double>(pause), [&] { return stopping_; });
        }
    }

    const std::size_t limit_;
    const std::vector<bool> fails_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::size_t> arrived_;
    std::set<std::size_t> released_;
    std::set<std::size_t> startedByHand_;
    std::set<std::size_t> endedOnClient_;
    std::vector<std::string> faults_;
    bool stopping_ = false;
    std::thread releaser_;
};

// How each request of a round ended, as its callbacks told it. Shared with the callbacks, which
// must not outlive it.
struct Ends {
    enum class How { finished, failed, cancelled };
    struct End {
        How how;
        double atSeconds;
        bool timedOut;
    };
    explicit Ends(std::size_t requests) : of(requests) {}
    bool allEnded() const {
        return std::all_of(of.begin(), of.end(), [](const auto& ends) { return !ends.empty(); });
    }
    std::vector<std::vector<End>> of;
};

struct RoundResult {
    std::size_t requests = 0;
    std::size_t unended = 0;
    std::vector<std::string> faults;
};

// Runs the main loop until every post the network thread announced has come and run; polls, as a
// transfer that will post nothing lowers the count without waking the loop.
void settle() {
    const auto start = Clock::now();
    do {
        RunLoop::main().runUntilIdle();
        if (RunLoop::main().postsComing() == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (secondsSince(start) < kTimeOutSeconds);
    RunLoop::main().runUntilIdle();
}

// In a queue that cancels on failure: the transfers handed to libcurl after one of the queue's
// failed whose request the main thread then took for a failure (not one it had cancelled).
std::vector<std::string> handedOverAfterAFailure(const std::vector<watchedcurl::TransferLog::Entry>& log, const Ends& ends) {
    const auto idOf = [&](const std::string& url) { return std::stoul(url.substr(url.find("id=") + 3)); };
    const auto failedOnClient = [&](std::size_t id) {
        return !ends.of[id].empty() && ends.of[id].front().how == Ends::How::failed;
    };
    std::vector<std::string> faults;
    std::optional<std::size_t> failure;
    for (const auto& entry : log) {
        const std::size_t id = idOf(entry.url);
        if (entry.kind == watchedcurl::TransferLog::Entry::Kind::failed && !failure && failedOnClient(id)) failure = id;
        if (entry.kind == watchedcurl::TransferLog::Entry::Kind::handedOver && failure) {
            faults.push_back("request " + std::to_string(id) + " was handed to libcurl after request " + std::to_string(*failure) + " failed");
        }
    }
    return faults;
}

RoundResult runRound(std::uint64_t seed) {
    const Plan plan = planFor(seed);
    // Stopped before the server, whose threads may wait in it, and gone after.
    Gate gate(plan);
    LoopbackServer server;
    server.route("GET", "/r", [&gate](const ReceivedRequest& request) { return gate.pass(request); });
    watchedcurl::TransferLog log(server.url("/r"));

    const auto ends = std::make_shared<Ends>(plan.fails.size());
    auto owner = NetworkQueue::create();
    std::weak_ptr<NetworkQueue> queue = owner;
    owner->setMaxConcurrentOperationCount(plan.limit);
    owner->setShouldCancelAllRequestsOnFailure(plan.cancelsOnFailure);
    const auto began = Clock::now();
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (std::size_t id = 0; id < plan.fails.size(); ++id) {
        auto r = HttpRequest::create(server.url("/r?id=" + std::to_string(id)));
        r->setTimeOutSeconds(kTimeOutSeconds);
        r->setCompletionBlock([ends, &gate, id, began](HttpRequest&) {
            gate.endedOnClient(id);
            ends->of[id].push_back({Ends::How::finished, secondsSince(began), false});
        });
        r->setFailedBlock([ends, &gate, &owner, id, began, dropOwner = plan.droppedInAFailure](HttpRequest&, const core::Error& error) {
            gate.endedOnClient(id);
            const bool cancelled = net::isNetworkError(error, NetworkErrorCode::cancelled);
            const bool timedOut = net::isNetworkError(error, NetworkErrorCode::timedOut);
            ends->of[id].push_back({cancelled ? Ends::How::cancelled : Ends::How::failed, secondsSince(began), timedOut});
            if (dropOwner) owner.reset();
        });
        owner->addOperation(r);
        requests.push_back(std::move(r));
    }

    gate.startReleasing(seed);
    owner->go();
    for (const Action& action : plan.actions) {
        RunLoop::main().runFor(std::max(0.0, action.atSeconds - secondsSince(began)));
        HttpRequest& request = *requests[action.request];
        switch (action.kind) {
            case Action::Kind::startAsynchronously:
                if (!request.isExecuting() && !request.isFinished()) gate.startedByHand(action.request);
                request.startAsynchronous();
                break;
            case Action::Kind::startSynchronously:
                if (!request.isExecuting() && !request.isFinished()) gate.startedByHand(action.request);
                request.startSynchronous();
                break;
            case Action::Kind::cancel: request.cancel(); break;
            case Action::Kind::cancelAll:
                if (auto q = queue.lock()) q->cancelAllOperations();
                break;
        }
    }
    RunLoop::main().runUntil([&] { return ends->allEnded(); }, kTimeOutSeconds + kGraceSeconds);
    settle();
    gate.stop();

    RoundResult result;
    result.requests = requests.size();
    result.faults = gate.faults();
    for (std::size_t id = 0; id < requests.size(); ++id) {
        const auto& endsOf = ends->of[id];
        const std::string name = "request " + std::to_string(id);
        if (endsOf.empty()) {
            ++result.unended;
            result.faults.push_back(name + " never ended");
            continue;
        }
        if (endsOf.size() > 1) result.faults.push_back(name + " ended " + std::to_string(endsOf.size()) + " times");
        if (endsOf.front().timedOut) result.faults.push_back(name + " timed out");
        if (endsOf.front().atSeconds > kTimeOutSeconds) result.faults.push_back(name + " ended after its time-out");
    }
    if (plan.cancelsOnFailure) {
        for (auto& fault : handedOverAfterAFailure(log.entries(), *ends)) result.faults.push_back(std::move(fault));
    }
    if (!result.faults.empty()) result.faults.insert(result.faults.begin(), describe(plan));
    // Nothing of a request left running may reach this round's callbacks later.
    for (const auto& r : requests) r->clearDelegatesAndCancel();
    return result;
}

std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::stoull(text) : fallback;
}

}  // namespace

TEST(NetworkQueueStress, EveryRequestEndsOnceWithinItsTimeOutAndTheQueueKeepsItsLimitAndItsFailures) {
    const std::uint64_t first = fromEnvironment("VORNDAL_QUEUE_STRESS_SEED", std::random_device()());
    const std::uint64_t rounds = fromEnvironment("VORNDAL_QUEUE_STRESS_ROUNDS", 20);
    std::size_t requests = 0;
    std::size_t unended = 0;
    std::size_t faulty = 0;
    for (std::uint64_t round = 0; round < rounds; ++round) {
        const std::uint64_t seed = first + round;
        const RoundResult result = runRound(seed);
        requests += result.requests;
        unended += result.unended;
        if (result.faults.empty()) continue;
        ++faulty;
        std::string report;
        for (const auto& fault : result.faults) report += "\n  " + fault;
        ADD_FAILURE() << "seed " << seed << ":" << report;
    }
    std::cout << "queue stress: " << rounds << " rounds from seed " << first << ": " << requests << " requests, " << unended
              << " left unended, " << faulty << " rounds with faults" << std::endl;
}
