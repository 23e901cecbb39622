#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/core/Value.h"

// JSON text from values and values from JSON data.
class Json {
public:
    // Reading options, as the platform numbers them. Values here are never shared, so only
    // kAllowFragments (a top level that is no list or object) changes what is read.
    static constexpr unsigned kMutableContainers = 1u << 0;
    static constexpr unsigned kMutableLeaves = 1u << 1;
    static constexpr unsigned kAllowFragments = 1u << 2;

    // Compact JSON of a list or object made of texts, numbers, booleans, nulls, lists and objects;
    // nothing for any other top level, a number that is not finite, or a text that is not UTF-8.
    static std::optional<std::string> stringFromJson(const core::Value& object);

    // The value the UTF-8 JSON data holds; nothing when it is not JSON.
    static std::optional<core::Value> toJSONObject(std::span<const std::uint8_t> data, unsigned options);
    static std::optional<core::Value> toJSONObject(std::span<const std::uint8_t> data);
    static std::optional<core::Value> toJSONObjectFO(std::span<const std::uint8_t> data);
    static std::optional<core::Value> toJSONObjectFO(std::span<const std::uint8_t> data, unsigned options);
};
