#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/net/HttpRequest.h"

namespace net {

// Runs its requests a few at a time, higher priority first (in the order added among equals).
// Its own limit, not the transfer library's, so that a request's time-out starts only when it runs.
// Created suspended: requests wait until `go`. Main thread only.
//
// While every place is taken, the requests due next are reserved on the network thread, one per
// place, so that each starts there the moment a running one ends well, without waiting for this
// thread to hear of the end. The reservations are taken back, all in one step, before anything here
// decides what runs (an end handed back, a suspension, a cancellation, a new request or limit, a
// request started by hand), so those decisions see what truly runs. The network thread tells a
// reserved request's start with its transfer's news, in the same task as each piece, so the request
// runs, counted here, before it hears any of it. A reserved request goes out as it was
// when the queue last decided: set a request up before adding it.
//
// Once a transfer of the queue ends badly, nothing more of it starts, on any thread, until this
// thread has heard of that end: a request the failure cancels is never sent. That holds for a
// request of the queue started by hand too, which takes a place at once. This thread cannot wait for
// one started with `startSynchronous` meanwhile, nor for one started before whose start still waits
// when `startSynchronous` is called on it: it ends at once as cancelled, unsent, when the queue
// cancels on failure, and goes out at once when the queue does not, as nothing will cancel it.
//
// A cancelled request ends at once with the cancellation error. One cancelled before it started was
// never sent. One already running, a reserved one the network thread started included, may have
// reached the server: its reply, if any comes, is dropped.
//
// A queue keeps itself alive while it has requests running, or waiting while it is not suspended,
// so that its owner (or a request's callback) may let go of it at any time.
class NetworkQueue : public std::enable_shared_from_this<NetworkQueue> {
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

public:
    static constexpr int kDefaultMaxConcurrent = 4;
    // The most requests reserved at once: more than the app's queues have places (5 at most), and
    // a bound on what each decision re-reserves. A queue with more places than this starts the
    // rest of its next ones from the main thread when more of them end at once.
    static constexpr int kMostReserved = 8;

    static std::shared_ptr<NetworkQueue> create();
    explicit NetworkQueue(ConstructionKey);

    // How many requests run at once; a negative count sets no limit.
    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const { return limit_; }

    // The request waits its turn; it must not have been started.
    void addOperation(const std::shared_ptr<HttpRequest>& request);
    void go() { setSuspended(false); }
    // A suspended queue starts nothing new; running requests go on.
    void setSuspended(bool suspended);
    bool isSuspended() const { return suspended_; }
    // Cancels every waiting and running request, each through its failure callbacks.
    void cancelAllOperations();
    // On by default: when one request fails in transfer or times out, the others are cancelled.
    // A cancelled request never sets this off.
    void setShouldCancelAllRequestsOnFailure(bool cancel) { cancelOnFailure_ = cancel; }
    bool shouldCancelAllRequestsOnFailure() const { return cancelOnFailure_; }

    std::size_t requestsCount() const { return waiting_.size() + running_.size(); }
    std::vector<std::shared_ptr<HttpRequest>> operations() const;

private:
    friend class HttpRequest;
    void requestEnded(const std::shared_ptr<HttpRequest>& request, bool failedInTransfer);
    // A request of this queue started by hand: it runs at once, in the queue's lane and in a place
    // of its own.
    void startByHand(const std::shared_ptr<HttpRequest>& request, bool synchronous);
    // The network thread started a reserved request in a place a good end of the lane freed.
    void reservationStarted(const std::shared_ptr<HttpRequest>& request);
    void countAsRunning(const std::shared_ptr<HttpRequest>& request);
    void startWaiting();
    static bool isReserved(const std::shared_ptr<HttpRequest>& request);
    // The first waiting request of the highest priority that is not reserved, so that equals keep
    // the order they came in; `waiting_.end()` when none is left.
    std::vector<std::shared_ptr<HttpRequest>>::iterator nextWaiting();
    // Reserves the requests due next when every place is taken.
    void reserveNext();
    // Takes the reservations back; those that started meanwhile move to the running ones.
    void withdrawReservations();
    void holdItselfWhileBusy();

    // Some of them reserved, as each request's life says.
    std::vector<std::shared_ptr<HttpRequest>> waiting_;
    std::vector<std::shared_ptr<HttpRequest>> running_;
    const std::uint64_t lane_;
    int limit_ = kDefaultMaxConcurrent;
    bool suspended_ = true;
    bool cancelOnFailure_ = true;
    bool cancellingAll_ = false;
    std::shared_ptr<NetworkQueue> keepAlive_;
};

}  // namespace net
