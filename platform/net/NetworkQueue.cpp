#include "platform/net/NetworkQueue.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/net/NetworkThread.h"

namespace net {

namespace {

// Lanes on the network thread are the queues' own: each queue has one no other shares.
std::uint64_t newLane() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

std::shared_ptr<NetworkQueue> NetworkQueue::create() { return std::make_shared<NetworkQueue>(ConstructionKey{}); }

NetworkQueue::NetworkQueue(ConstructionKey) : lane_(newLane()) {}

void NetworkQueue::setMaxConcurrentOperationCount(int count) {
    limit_ = count;
    startWaiting();
}

void NetworkQueue::addOperation(const std::shared_ptr<HttpRequest>& request) {
    if (!request || request->isExecuting() || request->isFinished()) return;
    request->setQueue(weak_from_this());
    waiting_.push_back(request);
    startWaiting();
}

void NetworkQueue::setSuspended(bool suspended) {
    suspended_ = suspended;
    startWaiting();
}

void NetworkQueue::cancelAllOperations() {
    // The failure callbacks may let go of this queue.
    const auto self = shared_from_this();
    // The reservations first, so that none starts while the rest are cancelled; then the waiting
    // ones, so that none of them starts in a place freed by a cancelled running one.
    withdrawReservations();
    cancellingAll_ = true;
    const auto waiting = waiting_;
    const auto running = running_;
    for (const auto& request : waiting) request->cancel();
    for (const auto& request : running) request->cancel();
    cancellingAll_ = false;
    startWaiting();
}

void NetworkQueue::startByHand(const std::shared_ptr<HttpRequest>& request, bool synchronous) {
    const auto self = shared_from_this();
    // Its reservation must not start it a second time; one the network thread started runs.
    withdrawReservations();
    // It takes a place, so that a good end of it frees one for the next reserved.
    countAsRunning(request);
    if (synchronous) {
        // Its caller holds up the main loop, which lets a held lane go: it cannot wait there.
        request->startSynchronouslyInLane(lane_, cancelOnFailure_ ? HttpRequest::InHeldLane::cancel : HttpRequest::InHeldLane::go);
    } else {
        request->startInLane(lane_, HttpRequest::InHeldLane::wait);
    }
    startWaiting();
}

bool NetworkQueue::isReserved(const std::shared_ptr<HttpRequest>& request) { return request->isReserved(); }

void NetworkQueue::reservationStarted(const std::shared_ptr<HttpRequest>& request) { countAsRunning(request); }

void NetworkQueue::countAsRunning(const std::shared_ptr<HttpRequest>& request) {
    if (std::erase(waiting_, request) > 0) running_.push_back(request);
}

std::vector<std::shared_ptr<HttpRequest>> NetworkQueue::operations() const {
    std::vector<std::shared_ptr<HttpRequest>> all = running_;
    all.insert(all.end(), waiting_.begin(), waiting_.end());
    return all;
}

void NetworkQueue::requestEnded(const std::shared_ptr<HttpRequest>& request, bool failedInTransfer) {
    const auto self = shared_from_this();
    std::erase(waiting_, request);
    std::erase(running_, request);
    if (failedInTransfer && cancelOnFailure_ && !cancellingAll_) {
        cancelAllOperations();
        return;
    }
    startWaiting();
}

void NetworkQueue::startWaiting() {
    if (cancellingAll_) return;
    withdrawReservations();
    while (!suspended_ && !waiting_.empty() && (limit_ < 0 || static_cast<int>(running_.size()) < limit_)) {
        const auto next = nextWaiting();
        auto request = *next;
        waiting_.erase(next);
        running_.push_back(request);
        request->startInLane(lane_, HttpRequest::InHeldLane::wait);
    }
    reserveNext();
    holdItselfWhileBusy();
}

std::vector<std::shared_ptr<HttpRequest>>::iterator NetworkQueue::nextWaiting() {
    auto best = waiting_.end();
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
        if ((*it)->isReserved()) continue;
        if (best == waiting_.end() || (*best)->queuePriority() < (*it)->queuePriority()) best = it;
    }
    return best;
}

void NetworkQueue::reserveNext() {
    // Only with every place taken exactly: each reserved one takes the place an ended one leaves, so
    // as many as there are places (up to `kMostReserved`), in the order they are due.
    if (suspended_ || limit_ <= 0 || static_cast<int>(running_.size()) != limit_) return;
    const auto most = std::min(limit_, kMostReserved);
    for (auto reserved = std::count_if(waiting_.begin(), waiting_.end(), isReserved); reserved < most; ++reserved) {
        const auto next = nextWaiting();
        // One that can't be reserved keeps those after it from going first.
        if (next == waiting_.end() || !(*next)->reserveInLane(lane_)) return;
    }
}

void NetworkQueue::withdrawReservations() {
    if (std::none_of(waiting_.begin(), waiting_.end(), isReserved)) return;
    // All in one step: taken one at a time, a later one could start while an earlier one is back.
    const auto withdrawn = NetworkThread::shared().withdrawLane(lane_);
    for (const auto& request : std::vector(waiting_)) {
        if (request->reservationTakenBack(withdrawn)) countAsRunning(request);
    }
}

void NetworkQueue::holdItselfWhileBusy() {
    const bool busy = !running_.empty() || (!suspended_ && !waiting_.empty());
    if (busy && !keepAlive_) {
        keepAlive_ = shared_from_this();
    } else if (!busy && keepAlive_) {
        // Last: letting go may end this queue.
        const auto released = std::move(keepAlive_);
    }
}

}  // namespace net
