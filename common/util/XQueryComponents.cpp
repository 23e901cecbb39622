/*
 * Escapes text for query strings and converts query strings to and from core::Value objects. The
 * one escape routine serves both directions: plain mode for stringByEncodingURLFormat, and
 * component mode for stringFromQueryComponents, which also escapes "&", "=" and "+" so they cannot
 * split or corrupt a pair. Decoding first turns "+" into a blank and then hands the text to
 * UrlEncode::URLDecodedString. dictionaryFromQueryComponents decodes both keys and values that
 * way, and queryComponents cuts off the fragment and everything up to "?" before calling it.
 */
#include "common/util/XQueryComponents.h"

#include <cstring>
#include <vector>

#include "common/util/UrlEncode.h"
#include "platform/core/Text.h"

namespace {

bool isUrlCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr("-_.!~*'();/?:@&=+$,", c) != nullptr);
}

std::string escape(std::string_view text, bool component) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Each byte grows to at most three characters ("%XX"), so this one reservation covers the
    // worst case.
    out.reserve(text.size() * 3);
    for (char c : text) {
        if (c == ' ') {
            out.push_back('+');
        } else if (isUrlCharacter(c) && !(component && (c == '&' || c == '=' || c == '+'))) {
            out.push_back(c);
        } else {
            // The cast to unsigned keeps bytes above 0x7F indexing 0 to 15. For example, '&' in
            // component mode is 0x26 and becomes "%26", and the UTF-8 byte 0xE4 becomes "%E4".
            const auto byte = static_cast<unsigned char>(c);
            out.push_back('%');
            out.push_back(kDigits[byte >> 4]);
            out.push_back(kDigits[byte & 0x0F]);
        }
    }
    return out;
}

}  // namespace

std::string XQueryComponents::stringByEncodingURLFormat(std::string_view text) { return escape(text, false); }

std::optional<std::string> XQueryComponents::stringByDecodingURLFormat(std::string_view text) {
    // "+" is replaced before percent decoding, so an escaped "%2B" still comes out as "+" and not
    // as a blank.
    std::string spaced(text);
    for (char& c : spaced) {
        if (c == '+') c = ' ';
    }
    return UrlEncode::URLDecodedString(spaced);
}

core::Value XQueryComponents::dictionaryFromQueryComponents(std::string_view text) {
    core::Value dictionary = core::Value::object();
    for (std::string_view piece : core::split(text, '&')) {
        const std::vector<std::string_view> parts = core::split(piece, '=');
        // A piece with no "=" is skipped. Only parts[0] and parts[1] are read; anything split off
        // after them is not.
        if (parts.size() < 2) continue;
        const auto key = stringByDecodingURLFormat(parts[0]);
        const auto value = stringByDecodingURLFormat(parts[1]);
        // A pair is stored only when both its key and its value decode.
        if (key && value) dictionary[*key] = *value;
    }
    return dictionary;
}

std::optional<core::Value> XQueryComponents::queryComponents(std::string_view url) {
    // find gives npos when there is no "#", and substr(0, npos) keeps the whole text. For example,
    // "a?x=1#f" becomes "a?x=1".
    const std::string_view beforeFragment = url.substr(0, url.find('#'));
    const std::size_t mark = beforeFragment.find('?');
    // "?" is searched for only before the fragment, so "a#b?c" has no query. "a?" yields an empty
    // object.
    if (mark == std::string_view::npos) return std::nullopt;
    return dictionaryFromQueryComponents(beforeFragment.substr(mark + 1));
}

std::optional<std::string> XQueryComponents::stringFromQueryComponents(const core::Value& dictionary) {
    if (!dictionary.is_object()) return std::nullopt;
    // query stays empty until the first pair is appended. An object with no members, or with only
    // empty lists, therefore gives nothing.
    std::optional<std::string> query;
    const auto append = [&query](const std::string& key, const core::Value& value) {
        if (query) {
            *query += '&';
        } else {
            query.emplace();
        }
        *query += escape(key, true) + "=" + escape(core::description(value), true);
    };
    for (const auto& [key, value] : dictionary.items()) {
        if (value.is_array()) {
            // A list yields one pair per element under the same key, so a two-element list writes
            // its key twice.
            for (const core::Value& element : value) append(key, element);
        } else {
            append(key, value);
        }
    }
    return query;
}
