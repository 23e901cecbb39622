#include "tools/standins/RouteContext.h"

#include <httplib.h>

#include <charconv>
#include "platform/core/Text.h"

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
    std::string text;
    if (hex.size() % 2 != 0) return text;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned byte = 0;
        const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, byte, 16);
        if (error != std::errc() || end != hex.data() + i + 2) return {};
        text += static_cast<char>(byte);
    }
    return text;
}

std::string cookie(const httplib::Request& req, std::string_view name) {
    const std::string header = req.get_header_value("Cookie");
    for (std::string_view pair : core::split(header, ';')) {
        while (pair.starts_with(' ')) pair.remove_prefix(1);
        const auto equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == name) return std::string(pair.substr(equals + 1));
    }
    return {};
}

}  // namespace standins
