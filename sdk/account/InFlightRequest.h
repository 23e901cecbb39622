#pragma once

#include <functional>
#include <memory>

#include "platform/core/Value.h"

namespace net {
class HttpRequest;
}

// The one request an account screen has in flight. Sending another, cancel() or the end of this
// object drops the request without a callback, so that a reply never reaches a closed screen; the
// callbacks hold the screen only weakly. Main thread only.
class InFlightRequest {
public:
    InFlightRequest() = default;
    InFlightRequest(const InFlightRequest&) = delete;
    InFlightRequest& operator=(const InFlightRequest&) = delete;
    ~InFlightRequest();

    // Sends `request`; the reply body, read as a JSON object (an empty one when it is none), goes to
    // `finished` of `screen`, a failed transfer to `failed`, while the screen is still there.
    template <class Screen>
    void send(const std::shared_ptr<net::HttpRequest>& request, const std::shared_ptr<Screen>& screen,
              void (Screen::*finished)(const core::Value&), void (Screen::*failed)()) {
        start(request,
              [weak = std::weak_ptr(screen), finished](const core::Value& reply) {
                  if (const auto owner = weak.lock()) ((*owner).*finished)(reply);
              },
              [weak = std::weak_ptr(screen), failed] {
                  if (const auto owner = weak.lock()) ((*owner).*failed)();
              });
    }
    void cancel();

private:
    void start(const std::shared_ptr<net::HttpRequest>& request, std::function<void(const core::Value&)> finished,
               std::function<void()> failed);

    std::shared_ptr<net::HttpRequest> request_;
};
