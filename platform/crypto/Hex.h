#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Bytes.h"

namespace crypto {

// Bytes as text, two hex digits each. Byte encodings are written upper case, digests lower case.
class Hex {
public:
    static std::string upper(std::span<const std::uint8_t> bytes);
    static std::string lower(std::span<const std::uint8_t> bytes);
    // The bytes that pairs of hex digits (either case) stand for; nothing for an odd length or a
    // character that is no hex digit.
    static std::optional<core::Bytes> decode(std::string_view text);
};

}  // namespace crypto
