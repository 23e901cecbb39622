/*
 * Accepts a reply as an answer only if its status is 200 and its body parses to a JSON object. A
 * missing body gives nothing without being parsed.
 */
#include "sdk/paycentre/PayReply.h"

#include "platform/net/HttpRequest.h"

std::optional<core::Value> PayReply::objectOf(const net::HttpRequest& request) {
    if (request.responseStatusCode() != 200) return std::nullopt;
    const auto body = request.responseString();
    auto reply = body ? core::parseJson(*body) : std::nullopt;
    if (!reply || !reply->is_object()) return std::nullopt;
    return reply;
}
