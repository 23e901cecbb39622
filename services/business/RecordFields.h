#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Value.h"

// The field rules shared by the pack and pay records that read and write JSON objects. A field the
// server sends as text keeps whatever JSON value arrived (a number stays a number), so that writing
// the record back gives the server the same kinds it sent.
namespace RecordFields {

using KeptValue = std::optional<core::Value>;

// The member `key` of `object` into `field`; a missing member, a JSON null or an `object` that is
// no object leaves the field as it was.
void read(const core::Value& object, std::string_view key, KeptValue& field);
// `field` as the member `key` of `object`, only when it is set.
void write(core::Value& object, const std::string& key, const KeptValue& field);

// A record whose members are all kept values, read and written by a table of (JSON key, member).
template <typename Record>
using KeptFields = std::pair<const char*, KeptValue Record::*>;

template <typename Record, std::size_t N>
Record readAll(const core::Value& object, const KeptFields<Record> (&fields)[N]) {
    Record record;
    for (const auto& [key, field] : fields) read(object, key, record.*field);
    return record;
}

template <typename Record, std::size_t N>
core::Value writeAll(const Record& record, const KeptFields<Record> (&fields)[N]) {
    core::Value object = core::Value::object();
    for (const auto& [key, field] : fields) write(object, key, record.*field);
    return object;
}

// Debugging descriptions: the record's class and address, then fields as the platform prints them
// ("(null)" for an absent one).
std::string objectDescription(std::string_view className, const void* record);
std::string describe(const KeptValue& field);
std::string describe(const std::optional<std::string>& field);

}  // namespace RecordFields
