/*
 * Checks an operator reply's envelope and picks members out of its value, treating absent and null
 * members alike as nothing.
 */
#include "services/balance/BalanceReplies.h"

const core::Value* BalanceReplies::successValue(const std::optional<core::Value>& reply) {
    if (!reply || !reply->is_object()) return nullptr;
    const core::Value* code = core::member(*reply, "code");
    if (code && core::intValue(*code) != 0) return nullptr;
    // The pointer returned points into the caller's reply and is valid only while that reply
    // lives.
    return presentMember(&*reply, "value");
}

const core::Value* BalanceReplies::presentMember(const core::Value* object, std::string_view key) {
    const core::Value* value = object ? core::member(*object, key) : nullptr;
    // Null counts as absent, so callers need only one check.
    return value && !value->is_null() ? value : nullptr;
}

std::optional<std::string> BalanceReplies::labelText(const core::Value* object, std::string_view key) {
    const core::Value* value = presentMember(object, key);
    if (!value || !(value->is_string() || value->is_number())) return std::nullopt;
    return core::description(*value);
}
