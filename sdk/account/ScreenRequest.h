#pragma once

#include <functional>
#include <memory>

#include "platform/core/Value.h"

namespace net {
class HttpRequest;
}

// The one request an account screen has in flight. Its outcome reaches the screen only while the
// screen lives and has not dropped the request, so a reply after the screen closed goes nowhere.
// Main thread only.
class ScreenRequest {
public:
    ScreenRequest() = default;
    ~ScreenRequest() { drop(); }
    ScreenRequest(const ScreenRequest&) = delete;
    ScreenRequest& operator=(const ScreenRequest&) = delete;

    // Starts the request in place of (and dropping) the one before. `finished` gets the reply as an
    // object (an empty one for a status other than 200 or a body that is no JSON object); `failed`
    // runs when the transfer failed. Either runs only while `owner` lives.
    template <class Owner>
    void send(const std::shared_ptr<net::HttpRequest>& request, const std::weak_ptr<Owner>& owner,
              void (Owner::*finished)(const core::Value&), void (Owner::*failed)()) {
        start(request, [owner, finished](const core::Value& reply) {
            if (const auto screen = owner.lock()) ((*screen).*finished)(reply);
        }, [owner, failed] {
            if (const auto screen = owner.lock()) ((*screen).*failed)();
        });
    }

    // Detaches the request: it is cancelled if still under way and nothing of it reaches the owner.
    void drop();

private:
    void start(const std::shared_ptr<net::HttpRequest>& request, std::function<void(const core::Value&)> finished,
               std::function<void()> failed);

    std::shared_ptr<net::HttpRequest> request_;
};
