#include "platform/net/FormRequest.h"

namespace net {

std::shared_ptr<FormRequest> FormRequest::create(std::string url) {
    return std::make_shared<FormRequest>(ConstructionKey{}, std::move(url));
}

FormRequest::FormRequest(ConstructionKey key, std::string url) : HttpRequest(key, std::move(url)) {
    setRequestMethod("POST");
}

void FormRequest::addPostValue(std::string name, const core::Value& value) {
    if (value.is_string()) {
        addPostValue(std::move(name), value.get_ref<const std::string&>());
    } else {
        addPostValue(std::move(name), core::description(value));
    }
}

std::string FormRequest::encodedFields() const {
    // Room for every field unescaped, its "=" and "&", and some escapes: one allocation for most forms.
    std::size_t length = 0;
    for (const auto& [name, value] : fields_) length += name.size() + value.size() + 2;
    std::string out;
    out.reserve(length + length / 4);
    for (const auto& [name, value] : fields_) {
        if (!out.empty()) out += '&';
        appendPercentEscaped(out, name, escaping_);
        out += '=';
        appendPercentEscaped(out, value, escaping_);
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
