/*
 * Form-encodes texts and reads query strings into objects. queryParameters decodes each value with
 * URLDecodedString, which needs both the percent decoding and UTF-8 validity to succeed.
 */
#include "common/util/UrlEncode.h"

#include <vector>

#include "platform/core/Text.h"
#include "platform/core/Utf8.h"
#include "platform/net/Url.h"

std::string UrlEncode::urlencode(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A blank becomes "+", not "%20", so "a b&" gives "a+b%26".
        if (c == ' ') {
            out.push_back('+');
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                   c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kDigits[byte >> 4]);
            out.push_back(kDigits[byte & 0x0F]);
        }
    }
    return out;
}

std::optional<std::string> UrlEncode::URLDecodedString(std::string_view text) {
    auto decoded = net::percentUnescape(text);
    if (!decoded || !core::Utf8::isValid(*decoded)) return std::nullopt;
    return decoded;
}

core::Value UrlEncode::queryParameters(std::string_view text) {
    core::Value parameters = core::Value::object();
    // Only the first line is read; anything after a line end is ignored.
    const std::string_view firstLine = text.substr(0, text.find('\n'));
    for (std::string_view pair : core::split(firstLine, '&')) {
        const std::vector<std::string_view> parts = core::split(pair, '=');
        const std::string key(parts[0]);
        // A piece without "=" maps its key to the empty text.
        const std::optional<std::string> value = parts.size() > 1 ? URLDecodedString(parts[1]) : std::string();
        if (value) {
            parameters[key] = *value;
        } else {
            // A value that fails to decode also drops any earlier value stored under the same key.
            parameters.erase(key);
        }
    }
    return parameters;
}
