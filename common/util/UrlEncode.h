#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

// Percent escapes of texts, and query texts read into dictionaries.
class UrlEncode {
public:
    // Every UTF-8 byte but the ASCII letters, digits, "-", ".", "_" and "~" becomes "%XX"; a blank
    // becomes "+".
    static std::string urlencode(std::string_view text);
    // Every "%XX" decoded; "+" stays. Nothing when an escape is malformed or the result is not UTF-8.
    static std::optional<std::string> URLDecodedString(std::string_view text);
    // "k=v&k2=v2" from the text's first line into an object: keys as they stand, values decoded by
    // URLDecodedString ("" for a pair without "="); a value that fails to decode leaves its key out.
    static core::Value queryParameters(std::string_view text);
};
