/*
 * Converts between UTF-8 bytes, code points and UTF-16 unit counts. Two scanners walk the text and
 * both stop at its end: decodeAt, used for measuring and splitting, turns any byte it cannot
 * decode into U+FFFD and moves on by one byte; wellFormedLength, used by isValid and repaired,
 * also refuses overlong forms, surrogates and values beyond U+10FFFF.
 */
#include "platform/core/Utf8.h"

#include <cstdint>

namespace core {
namespace {

// Decodes one code point at `i`, moving `i` past it.
char32_t decodeAt(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    int extra = 0;
    char32_t cp = 0;
    // ASCII is its own code point; otherwise the lead byte's high bits give how many continuation
    // bytes follow, and its low bits seed the value.
    if (b0 < 0x80) { ++i; return b0; }
    if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; }
    else { ++i; return 0xFFFD; }
    // A sequence cut off by the end of the text yields U+FFFD for its lead byte alone, and the
    // bytes after it are then read as starts of their own.
    if (i + extra >= s.size()) { ++i; return 0xFFFD; }
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) { ++i; return 0xFFFD; }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// The length of the well-formed UTF-8 sequence at `i`; 0 when there is none there.
std::size_t wellFormedLength(std::string_view text, std::size_t i) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char c = bytes[i];
    int extra = 0;
    std::uint32_t min = 0;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + extra >= text.size()) return 0;
    // The lead byte keeps 6 - extra bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    std::uint32_t code = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (bytes[i + k] & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past U+10FFFF; for example C0 80 decodes to 0,
    // below the two-byte minimum 0x80, so it is not well formed.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return static_cast<std::size_t>(extra) + 1;
}

}  // namespace

std::vector<char32_t> Utf8::codePoints(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) out.push_back(decodeAt(text, i));
    return out;
}

std::string Utf8::encode(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::size_t Utf8::utf16Length(std::string_view text) {
    std::size_t n = 0;
    // A code point beyond the basic plane takes a surrogate pair, so "a" followed by U+1F600
    // measures 3.
    for (char32_t cp : codePoints(text)) n += cp >= 0x10000 ? 2 : 1;
    return n;
}

std::size_t Utf8::byteOffsetOfUtf16(std::string_view text, std::size_t utf16Offset) {
    std::size_t units = 0;
    std::size_t i = 0;
    // An offset inside a surrogate pair moves to the end of its character: for U+1F600 followed by
    // "x", offsets 1 and 2 both give byte 4.
    while (i < text.size() && units < utf16Offset) {
        const char32_t cp = decodeAt(text, i);
        units += cp >= 0x10000 ? 2 : 1;
    }
    return i;
}

std::vector<std::string> Utf8::characters(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        decodeAt(text, i);
        out.emplace_back(text.substr(start, i - start));
    }
    return out;
}

bool Utf8::isValid(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = wellFormedLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string Utf8::repaired(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = wellFormedLength(text, i);
        if (length == 0) {
            // Each unreadable byte becomes its own U+FFFD, so a three-byte sequence cut short
            // after two bytes turns into two of them.
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

}  // namespace core
