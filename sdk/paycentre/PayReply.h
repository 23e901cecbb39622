#pragma once

#include <optional>

#include "platform/core/Value.h"

namespace net {
class HttpRequest;
}

// How the pay centre's requests read a reply.
class PayReply {
public:
    PayReply() = delete;

    // The reply's body as a JSON object; nothing when the status is not 200 or the body is no JSON
    // object (a list or a bare value has none of the members a reply is read for).
    static std::optional<core::Value> objectOf(const net::HttpRequest& request);
};
