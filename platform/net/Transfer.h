#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "platform/net/Exchange.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/TransferLanes.h"
#include "platform/net/Url.h"

// libcurl's own, known here only by name: the lanes and their tests see no libcurl header.
struct curl_slist;

namespace net {

// The thread's hold on a transfer's listener. Letting go of it, however (an end, a cancellation, a
// withdrawal, the thread's own stop), tells the listener, so that one waiting for an end learns
// that none is coming from the thread itself.
class HeldListener {
public:
    HeldListener() = default;
    explicit HeldListener(std::shared_ptr<TransferListener> listener) : listener_(std::move(listener)) {}
    HeldListener(const HeldListener&) = delete;
    HeldListener& operator=(const HeldListener&) = delete;
    HeldListener& operator=(HeldListener&& other) noexcept {
        if (this != &other) {
            letGo();
            listener_ = std::move(other.listener_);
        }
        return *this;
    }
    ~HeldListener() { letGo(); }

    TransferListener* operator->() const { return listener_.get(); }

private:
    void letGo() {
        if (const auto listener = std::exchange(listener_, nullptr)) listener->transferLetGo();
    }

    std::shared_ptr<TransferListener> listener_;
};

// One exchange as the network thread keeps it, from its start to its end. It has one owner at a
// time: the thread's list of starts, its lanes while it waits there (reserved or parked), or the
// thread while it runs; moving it from one to another is the only way it changes hands.
struct Transfer {
    std::uint64_t id = 0;
    std::uint64_t lane = 0;
    TransferLanes::InHeldLane inHeldLane = TransferLanes::InHeldLane::wait;
    Exchange exchange;
    HeldListener listener;

    // libcurl's handle of the current hop (a CURL*).
    void* easy = nullptr;
    curl_slist* headerList = nullptr;
    int redirects = 0;
    double startedAt = 0;
    double lastActivity = 0;
    std::int64_t lastDown = 0;
    std::int64_t lastUp = 0;

    // The reply of the current hop.
    int status = 0;
    HttpHeaders headers;
    bool headComplete = false;
    std::optional<Url> redirectTo;
    bool refused = false;

    // When the transfer times out: after its idle time without progress, or at its deadline.
    double expiry() const {
        const double idle = lastActivity + exchange.timeoutSeconds;
        return exchange.deadlineSeconds ? std::min(idle, startedAt + *exchange.deadlineSeconds) : idle;
    }
};

}  // namespace net
