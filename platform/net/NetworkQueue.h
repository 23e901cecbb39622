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
// While every place is taken, the request due next is reserved on the network thread, so that it
// starts there the moment a running one ends well, without waiting for this thread to hear of the
// end. The reservation is taken back before anything here decides what runs (an end handed back,
// a suspension, a cancellation, a new request or limit), so those decisions see what truly runs.
//
// A queue keeps itself alive while it has requests running, or waiting while it is not suspended,
// so that its owner (or a request's callback) may let go of it at any time.
class NetworkQueue : public std::enable_shared_from_this<NetworkQueue> {
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

public:
    static constexpr int kDefaultMaxConcurrent = 4;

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
    void startWaiting();
    // The first waiting request of the highest priority, so that equals keep the order they came in.
    std::vector<std::shared_ptr<HttpRequest>>::iterator nextWaiting();
    // Reserves the request due next when every place is taken.
    void reserveNext();
    // Takes the reservation back; a request that started meanwhile moves to the running ones.
    void withdrawReservation();
    void holdItselfWhileBusy();

    std::vector<std::shared_ptr<HttpRequest>> waiting_;
    std::vector<std::shared_ptr<HttpRequest>> running_;
    // One of `waiting_`, or nothing.
    std::shared_ptr<HttpRequest> reserved_;
    const std::uint64_t lane_;
    int limit_ = kDefaultMaxConcurrent;
    bool suspended_ = true;
    bool cancelOnFailure_ = true;
    bool cancellingAll_ = false;
    std::shared_ptr<NetworkQueue> keepAlive_;
};

}  // namespace net
