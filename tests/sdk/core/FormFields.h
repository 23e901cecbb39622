/*
 * Splits a URL-encoded form body into ordered, unescaped name and value pairs, for tests to
 * compare.
 */
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/Url.h"

namespace sdktest {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The fields of a form body, unescaped, in order.
inline Fields fieldsOf(const std::string& body) {
    Fields fields;
    std::size_t start = 0;
    while (start < body.size()) {
        // With no further '&', find gives npos, and min clamps it to the body's end.
        const std::size_t end = std::min(body.find('&', start), body.size());
        const std::string pair = body.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        fields.emplace_back(*net::percentUnescape(pair.substr(0, equals)), *net::percentUnescape(pair.substr(equals + 1)));
        start = end + 1;
    }
    return fields;
}

}  // namespace sdktest
