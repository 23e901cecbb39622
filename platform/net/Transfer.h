#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/net/Exchange.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/TransferLanes.h"
#include "platform/net/Url.h"

// libcurl's own, known here only by name: the lanes and their tests see no libcurl header.
struct curl_slist;

namespace net {

// One exchange as the network thread keeps it, from its start to its end. It has one owner at a
// time: the thread's list of starts, its lanes while it waits there (reserved or parked), or the
// thread while it runs; moving it from one to another is the only way it changes hands.
struct Transfer {
    std::uint64_t id = 0;
    std::uint64_t lane = 0;
    TransferLanes::InHeldLane inHeldLane = TransferLanes::InHeldLane::wait;
    Exchange exchange;
    std::shared_ptr<TransferListener> listener;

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
