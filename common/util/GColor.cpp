/*
 * Reads colours the way the platform's string methods would. The text becomes UTF-16 units, is
 * trimmed of blanks and line ends, has its ASCII letters upper-cased, loses one prefix and is read
 * as three hex pairs. Packed integers are split into bytes by shifting.
 */
#include "common/util/GColor.h"

#include <string>

namespace {

// The text as UTF-16 units, as the platform counts characters; a byte that is not UTF-8 counts as one
// replacement character.
std::u16string utf16Of(std::string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte sets the sequence length. A continuation byte or an invalid lead gives 0,
        // which becomes one replacement character for one byte.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t point = 0xFFFD;
        std::size_t used = 1;
        if (length == 1) {
            point = lead;
        } else if (length > 1 && i + length <= text.size()) {
            // Keeps the lead byte's payload bits: the mask is 0x1F for length 2, 0x0F for 3 and
            // 0x07 for 4.
            char32_t value = lead & (0xFF >> (length + 1));
            bool ok = true;
            for (std::size_t k = 1; k < length && ok; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                ok = (next & 0xC0) == 0x80;
                value = (value << 6) | (next & 0x3F);
            }
            // After a bad continuation byte only the lead is used up, so the bytes after it are
            // read again as leads.
            if (ok) {
                point = value;
                used = length;
            }
        }
        // Code points above the basic plane become a surrogate pair: 0x1F600 less 0x10000 is
        // 0xF600, which gives 0xD83D and 0xDE00.
        if (point > 0xFFFF && point <= 0x10FFFF) {
            point -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (point >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(point > 0xFFFF ? 0xFFFD : point));
        }
        i += used;
    }
    return out;
}

// Blanks and line ends in the platform's sense: Unicode separators, the C0 controls tab to carriage
// return, and next-line.
bool isBlankOrLineEnd(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

int hexDigit(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

double component(char16_t high, char16_t low) {
    const int h = hexDigit(high);
    const int l = hexDigit(low);
    if (h < 0 || l < 0) return 0.0;
    return (h * 16 + l) / 255.0;
}

}  // namespace

ui::Color GColor::colorWithHexString(std::string_view text) { return colorWithHexString(text, 1.0); }

ui::Color GColor::colorWithHexString(std::string_view text, double alpha) {
    std::u16string units = utf16Of(text);
    std::size_t begin = 0;
    std::size_t end = units.size();
    while (begin < end && isBlankOrLineEnd(units[begin])) ++begin;
    while (end > begin && isBlankOrLineEnd(units[end - 1])) --end;
    units = units.substr(begin, end - begin);
    for (char16_t& c : units) {
        if (c >= 'a' && c <= 'z') c = static_cast<char16_t>(c - 'a' + 'A');
    }
    // The length is checked before any prefix is removed. "#ABC" is clear at once, while
    // "0XABCDEF" passes this check and then loses its prefix.
    if (units.size() < 6) return ui::Color::clearColor();
    if (units.starts_with(u"0X")) units.erase(0, 2);
    if (units.starts_with(u"#")) units.erase(0, 1);
    // Exactly six units must remain after the prefixes, so "#ABCDEF0" is clear.
    if (units.size() != 6) return ui::Color::clearColor();
    return {component(units[0], units[1]), component(units[2], units[3]), component(units[4], units[5]), alpha};
}

ui::Color GColor::colorWithNSInteger(std::uint64_t value) {
    const auto byte = [value](int shift) { return static_cast<double>((value >> shift) & 0xFF) / 255.0; };
    // Alpha comes from the top byte: 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255.
    return {byte(16), byte(8), byte(0), byte(24)};
}
