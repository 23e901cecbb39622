#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// UTF-8 text seen as code points (for measuring) and as UTF-16 units (for the ranges text
// delegates are given and the lengths input checks count; a character beyond the basic plane counts two).
// Bad bytes read as U+FFFD.
class Utf8 {
public:
    // Well-formed UTF-8: no stray or missing continuation bytes, overlong forms or surrogates.
    static bool isValid(std::string_view text);
    // The text with each byte that starts no well-formed sequence replaced by U+FFFD.
    static std::string repaired(std::string_view text);
    static std::vector<char32_t> codePoints(std::string_view text);
    static std::string encode(char32_t codePoint);
    static std::size_t utf16Length(std::string_view text);
    // Byte offset of the given UTF-16 offset (clamped to the text; never splits a character).
    static std::size_t byteOffsetOfUtf16(std::string_view text, std::size_t utf16Offset);
    // The text split into characters (one code point each, as UTF-8).
    static std::vector<std::string> characters(std::string_view text);
};

}  // namespace core
