#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

// Query texts: escaping, and reading and writing them as dictionaries (objects in insertion order).
class XQueryComponents {
public:
    // Blanks become "+", then every UTF-8 byte outside the URL character sets (letters, digits,
    // "-_.!~*'()" and ";/?:@&=+$,") becomes "%XX".
    static std::string stringByEncodingURLFormat(std::string_view text);
    // "+" becomes a blank, then every "%XX" is decoded; nothing when an escape is malformed or the
    // result is not UTF-8.
    static std::optional<std::string> stringByDecodingURLFormat(std::string_view text);
    // "k=v&k2=v2" into an object, keys and values decoded as by stringByDecodingURLFormat. A piece
    // without "=" is skipped, and so is a pair that fails to decode.
    static core::Value dictionaryFromQueryComponents(std::string_view text);
    // The dictionary of the query part of a URL; nothing when the URL has no "?".
    static std::optional<core::Value> queryComponents(std::string_view url);
    // The object written as "k=v&k2=v2" in its order, a list value as one pair per element. Keys and
    // values are escaped so that "&", "=" and "+" inside them survive the trip back through
    // dictionaryFromQueryComponents. Nothing for an empty object or a value that is no object.
    static std::optional<std::string> stringFromQueryComponents(const core::Value& dictionary);
};
