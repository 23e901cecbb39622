#pragma once

#include <optional>
#include <string_view>

#include "platform/core/Value.h"

// Reads of the operator platform's replies {"code", "msg", "value"} as the balance screen uses them.
class BalanceReplies {
public:
    BalanceReplies() = delete;

    // The reply's "value" when the reply is an object whose "code" reads as 0 (a missing code does)
    // and the value is there and not null; otherwise nothing.
    static const core::Value* successValue(const std::optional<core::Value>& reply);
    // The member of an object that is there and not null; nothing for no object.
    static const core::Value* presentMember(const core::Value* object, std::string_view key);
    // A label's text for a member: a text as it is, a number as the platform describes it; nothing
    // for anything else, which leaves the label as it was.
    static std::optional<std::string> labelText(const core::Value* object, std::string_view key);
};
