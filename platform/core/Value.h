#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

namespace core {

// Dynamic values: JSON replies, field dictionaries, menu items, user info. Insertion order is kept,
// because form fields and signatures depend on it.
using Value = nlohmann::ordered_json;

// The deepest nesting of lists and objects the app reads from JSON text. Values are copied, compared
// and printed recursively, so a reply or file nested a hundred thousand deep would overflow the stack;
// anything deeper than this reads as no JSON at all.
inline constexpr std::size_t kMaxJsonDepth = 256;

// The value a UTF-8 JSON text holds (any top level); nothing when the text is not JSON or nests deeper
// than kMaxJsonDepth. Every JSON the app reads, from the network or from its files, comes through here.
std::optional<Value> parseJson(std::string_view text);
std::optional<Value> parseJson(std::span<const std::uint8_t> bytes);

// Lenient reads, the platform's rules for reading a value as a number or a flag. A JSON number reads
// as itself, a text by the text rules below, a boolean as 0/1; anything else (null, missing, list,
// object) reads as 0, 0.0 or false.
std::int32_t intValue(const Value& value);
std::int64_t longLongValue(const Value& value);
double doubleValue(const Value& value);
bool boolValue(const Value& value);

// Text rules: leading blanks skipped, an optional sign, then digits up to the first other character;
// no digits reads as 0. Out-of-range results clamp to the type's limits.
std::int32_t intFromText(std::string_view text);
std::int64_t longLongFromText(std::string_view text);
// As strtod in the C locale after leading blanks; 0.0 when nothing is read.
double doubleFromText(std::string_view text);
// After leading blanks and an optional sign and leading zeros: true for "Y", "y", "T", "t" or a digit 1-9.
bool boolFromText(std::string_view text);

// The value as a text, as the platform describes it: a text as itself, an integer in decimal, a
// real number in its shortest form, a boolean as "1"/"0", null as "<null>", lists and objects as
// compact JSON with bytes that are not UTF-8 as U+FFFD. Never throws.
std::string description(const Value& value);

// The member `key` of an object, or nullptr when the value is no object or has no such member.
const Value* member(const Value& object, std::string_view key);

// The member `key` of an object when it is a text, else nothing.
std::optional<std::string> stringMember(const Value& object, std::string_view key);

}  // namespace core
