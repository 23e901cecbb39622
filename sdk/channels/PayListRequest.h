#pragma once

#include <functional>
#include <string>

#include "platform/core/Value.h"

// The list requests of the card and SMS pay screens (amount cards, points): a form POST without
// fields to the pay service. The reply reaches `onReply` as a JSON object (an empty one when the
// status is not 200 or the body is no JSON object); a failed transfer reaches `onFailure`.
// Callers capture their screen weakly: a reply after the screen went does nothing.
class PayListRequest {
public:
    PayListRequest() = delete;

    static void send(const std::string& url, std::function<void(const core::Value& reply)> onReply,
                     std::function<void()> onFailure);
};
