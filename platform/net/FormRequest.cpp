/*
 * Fields are kept raw and encoded only when the request is prepared, into the URL's query for GET
 * or HEAD, or otherwise into a urlencoded body.
 */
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
        // Text goes through the string overload untouched, and only other values are described.
        addPostValue(std::move(name), value.get_ref<const std::string&>());
    } else {
        addPostValue(std::move(name), core::description(value));
    }
}

std::string FormRequest::encodedFields() const {
    // Sized for every byte escaped and written through one cursor: no call per field.
    std::size_t most = 0;
    // Each byte may grow to kMostEscapedBytes, and each field adds one "=" and one "&", so the
    // cursor never passes the buffer's end.
    for (const auto& [name, value] : fields_) most += kMostEscapedBytes * (name.size() + value.size()) + 2;
    std::string out(most, '\0');
    char* cursor = out.data();
    for (const auto& [name, value] : fields_) {
        // Every field writes at least "=", so after the first field the cursor has left the start,
        // and each later field is preceded by "&".
        if (cursor != out.data()) *cursor++ = '&';
        cursor = writePercentEscaped(cursor, name, escaping_);
        *cursor++ = '=';
        cursor = writePercentEscaped(cursor, value, escaping_);
    }
    out.resize(static_cast<std::size_t>(cursor - out.data()));
    return out;
}

void FormRequest::prepare(std::string& url, HttpHeaders& headers, core::Bytes& body) const {
    const std::string fields = encodedFields();
    if (requestMethod() == "GET" || requestMethod() == "HEAD") {
        // A URL that already has a query gets the fields after "&"; with no fields the URL is left
        // alone.
        if (!fields.empty()) url += (url.find('?') == std::string::npos ? "?" : "&") + fields;
        return;
    }
    body = core::bytesOf(fields);
    // A Content-Type the caller set is kept.
    if (!headers.contains("Content-Type")) headers.set("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
}

}  // namespace net
