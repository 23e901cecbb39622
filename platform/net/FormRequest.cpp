#include "platform/net/FormRequest.h"

namespace net {

std::shared_ptr<FormRequest> FormRequest::create(std::string url) {
    return std::make_shared<FormRequest>(ConstructionKey{}, std::move(url));
}

FormRequest::FormRequest(ConstructionKey key, std::string url) : HttpRequest(key, std::move(url)) {
    setRequestMethod("POST");
}

void FormRequest::addPostValue(std::string name, const core::Value& value) {
    fields_.emplace_back(std::move(name), value.is_string() ? value.get<std::string>() : core::description(value));
}

std::string FormRequest::encodedFields() const {
    std::string out;
    for (const auto& [name, value] : fields_) {
        if (!out.empty()) out += '&';
        out += percentEscape(name, escaping_) + "=" + percentEscape(value, escaping_);
    }
    return out;
}

void FormRequest::prepare(std::string& url, HttpHeaders& headers, core::Bytes& body) const {
    const std::string fields = encodedFields();
    if (requestMethod() == "GET" || requestMethod() == "HEAD") {
        if (!fields.empty()) url += (url.find('?') == std::string::npos ? "?" : "&") + fields;
        return;
    }
    body = core::bytesOf(fields);
    if (!headers.contains("Content-Type")) headers.set("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
}

}  // namespace net
