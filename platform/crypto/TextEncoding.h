#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Bytes.h"

namespace crypto {

// Chinese text encodings the operator's services expect, converted from and to UTF-8.
class TextEncoding {
public:
    enum class Encoding {
        GB18030,
        GBK,  // code page 936
    };

    // Nothing when the text is not valid UTF-8 or holds a character the encoding lacks.
    static std::optional<core::Bytes> fromUtf8(std::string_view text, Encoding encoding);
    // Nothing when the bytes are not valid in the encoding.
    static std::optional<std::string> toUtf8(std::span<const std::uint8_t> bytes, Encoding encoding);
};

}  // namespace crypto
