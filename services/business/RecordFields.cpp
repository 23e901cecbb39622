/*
 * Implements the shared field helpers: read copies a member only when it is present and not JSON
 * null, write adds only fields that are set, and the describe helpers print either kind of field,
 * with one absent marker for both.
 */
#include "services/business/RecordFields.h"

#include <cstdio>

namespace RecordFields {

namespace {
constexpr const char* kAbsent = "(null)";
}

void read(const core::Value& object, std::string_view key, KeptValue& field) {
    const core::Value* value = core::member(object, key);
    // A later null leaves an earlier value in place.
    if (value && !value->is_null()) field = *value;
}

void write(core::Value& object, const std::string& key, const KeptValue& field) {
    if (field) object[key] = *field;
}

std::string objectDescription(std::string_view className, const void* record) {
    char address[32];
    std::snprintf(address, sizeof address, "%p", record);
    return "<" + std::string(className) + ": " + address + ">";
}

std::string describe(const KeptValue& field) { return field ? core::description(*field) : kAbsent; }

std::string describe(const std::optional<std::string>& field) { return field.value_or(kAbsent); }

}  // namespace RecordFields
