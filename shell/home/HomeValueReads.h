#pragma once

#include <string>

#include "platform/core/Value.h"

// Reads of the home page's dynamic values (replies, banner items, goods records, menu items).
namespace home {

// The member `key` of an object, or null when the value is no object or has no such member.
inline const core::Value& memberOrNull(const core::Value& object, const char* key) {
    static const core::Value null;
    const auto* value = core::member(object, key);
    return value ? *value : null;
}

// A value shown or sent as text: a text as itself, null as the empty text, anything else as the
// platform describes it ("12" for a number).
inline std::string textOf(const core::Value& value) {
    if (value.is_null()) return {};
    return value.is_string() ? value.get<std::string>() : core::description(value);
}

}  // namespace home
