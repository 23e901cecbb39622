/*
 * Provides string helpers over string_view. split and trimmed return views into the caller's text,
 * so that text must outlive them. The case helpers map only ASCII letters by arithmetic,
 * independent of locale.
 */
#include "platform/core/Text.h"

#include <algorithm>

namespace core {

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        // A trailing separator gives a final empty piece: "a&" becomes "a", "".
        text.remove_prefix(at + 1);
    }
}

std::string_view trimmed(std::string_view text, std::string_view blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    // find_last_not_of cannot return npos here, because `first` was already found.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string asciiLowercased(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), asciiLower);
    return out;
}

std::string asciiUppercased(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), asciiUpper);
    return out;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // ranges::equal also compares lengths, so texts of different lengths are never equal.
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

}  // namespace core
