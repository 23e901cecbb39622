#pragma once

#include <string>
#include <vector>

#include "platform/net/Cookie.h"
#include "platform/net/HttpHeaders.h"

namespace net {

// The head of a server's reply: any status counts as a reply; only the transfer itself can fail.
struct HttpResponse {
    int statusCode = 0;
    // Where the reply came from, after any redirects.
    std::string url;
    HttpHeaders headers;
    // The cookies that the reply set.
    std::vector<Cookie> cookies;

    // Content-Length, or -1 when the reply gives none.
    long long expectedContentLength() const { return headers.contentLength().value_or(-1); }
};

}  // namespace net
