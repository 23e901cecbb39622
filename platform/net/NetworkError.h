#pragma once

#include <string>

#include "platform/core/Error.h"

namespace net {

// The HTTP client's own failures, as opposed to a server's reply (any status is a reply, not a failure).
inline constexpr const char* kNetworkErrorDomain = "net.http";

enum class NetworkErrorCode {
    connectionFailure = 1,  // no connection, connection dropped, malformed reply
    timedOut = 2,           // nothing moved for the request's time-out
    cancelled = 4,
    invalidRequest = 5,     // the URL or a header can't be used
    fileFailure = 8,        // a download file could not be written or moved into place
    tooManyRedirects = 9,
    tooLarge = 10,          // a reply beyond the app's size limit, or a download beyond what bounds its file
    noSpace = 11,           // a download would leave its disk less free space than the reserve
};

inline core::Error networkError(NetworkErrorCode code, std::string description) {
    core::Error error{kNetworkErrorDomain, static_cast<int>(code), core::Value::object()};
    error.userInfo["description"] = std::move(description);
    return error;
}

// A header that would add a field or end the request's head is never sent.
inline core::Error unsendableHeaderError() {
    return networkError(NetworkErrorCode::invalidRequest, "A request header holds a line break or another character a header can't carry");
}

// A request cancelled by its caller, or refused unsent by the queue it belongs to.
inline core::Error cancelledError() { return networkError(NetworkErrorCode::cancelled, "The request was cancelled"); }

inline bool isNetworkError(const core::Error& error, NetworkErrorCode code) {
    return error.domain == kNetworkErrorDomain && error.code == static_cast<int>(code);
}

}  // namespace net
