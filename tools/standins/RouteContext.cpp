/*
 * Shared helpers for the route groups: JSON answers with "{origin}" filled in, and reading form
 * fields, hex text and cookies from requests.
 */
#include "tools/standins/RouteContext.h"

#include <httplib.h>

#include "platform/core/Bytes.h"
#include "platform/core/Text.h"
#include "platform/crypto/Hex.h"

namespace standins {

std::string RouteContext::withOrigin(std::string text) const { return replaceAll(std::move(text), "{origin}", origin); }

void RouteContext::answerJson(httplib::Response& res, const core::Value& value, int status) const {
    res.status = status;
    res.set_content(withOrigin(value.dump()), "application/json; charset=utf-8");
}

std::string field(const httplib::Request& req, const std::string& name) {
    return req.has_param(name) ? req.get_param_value(name) : std::string();
}

std::string textOfHex(std::string_view hex) {
    const auto bytes = crypto::Hex::decode(hex);
    // Hex that does not decode gives the empty text rather than an error.
    return bytes ? core::textOf(*bytes) : "";
}

std::string cookie(const httplib::Request& req, std::string_view name) {
    const std::string header = req.get_header_value("Cookie");
    for (std::string_view pair : core::split(header, ';')) {
        while (pair.starts_with(' ')) pair.remove_prefix(1);
        const auto equals = pair.find('=');
        // Only the first "=" splits, so "a=b=c" gives "b=c" for "a"; the first pair of that name
        // wins.
        if (equals != std::string_view::npos && pair.substr(0, equals) == name) return std::string(pair.substr(equals + 1));
    }
    return {};
}

}  // namespace standins
