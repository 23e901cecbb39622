#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Bytes.h"

namespace crypto {

// Base64 with the standard alphabet ("+", "/") and "=" padding, on one line.
class Base64 {
public:
    static std::string encode(std::span<const std::uint8_t> bytes);
    // Strict: nothing for a character outside the alphabet (line breaks and blanks included), a length
    // that is not a multiple of 4, or padding that is misplaced, too long or leaves non-zero bits.
    static std::optional<core::Bytes> decode(std::string_view text);
};

}  // namespace crypto
