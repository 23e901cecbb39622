#pragma once

#include "platform/net/HttpHeaders.h"

namespace net {

class HttpRequest;

// Hears a request on the main thread; held weakly by the request. Every call is optional.
class HttpRequestDelegate {
public:
    virtual ~HttpRequestDelegate() = default;
    virtual void requestDidReceiveResponseHeaders(HttpRequest&, const HttpHeaders&) {}
    // Fraction of the reply received so far (0 to 1), when the reply announces its length.
    virtual void requestProgress(HttpRequest&, double) {}
    virtual void requestFinished(HttpRequest&) {}
    virtual void requestFailed(HttpRequest&) {}
};

}  // namespace net
