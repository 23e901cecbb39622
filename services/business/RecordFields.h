#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// Debugging descriptions: the record's class and address, then fields as the platform prints them
// ("(null)" for an absent one).
std::string objectDescription(std::string_view className, const void* record);
std::string describe(const KeptValue& field);
std::string describe(const std::optional<std::string>& field);

}  // namespace RecordFields
