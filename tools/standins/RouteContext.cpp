#include "tools/standins/RouteContext.h"

#include <httplib.h>

namespace standins {

std::string RouteContext::withOrigin(std::string text) const { return replaceAll(std::move(text), "{origin}", origin); }

void RouteContext::answerJson(httplib::Response& res, const core::Value& value, int status) const {
    res.status = status;
    res.set_content(withOrigin(value.dump()), "application/json; charset=utf-8");
}

std::string field(const httplib::Request& req, const std::string& name) {
    return req.has_param(name) ? req.get_param_value(name) : std::string();
}

}  // namespace standins
