#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Url.h"

namespace net {

// A request that carries form fields, in the order added, as UTF-8 text: the body of a POST or PUT
// ("application/x-www-form-urlencoded; charset=utf-8"), or the query of a request sent as GET. Names
// and values are percent-escaped (strictly by default), so a typed "&" or "=" never adds a field.
class FormRequest : public HttpRequest {
public:
    static std::shared_ptr<FormRequest> create(std::string url);
    FormRequest(ConstructionKey key, std::string url);

    // A text value is sent as it is; any other value as its description (3 as "3").
    void addPostValue(std::string name, const core::Value& value);
    // A text (std::string or C string) is kept as given, without passing through a JSON value. Only
    // those exact types: a number, even 0, still goes as its description.
    template <typename Text>
        requires std::same_as<std::decay_t<Text>, std::string> || std::same_as<std::decay_t<Text>, const char*> ||
                 std::same_as<std::decay_t<Text>, char*>
    void addPostValue(std::string name, Text&& value) {
        reserveFields();
        // Made in place: the envelope of a signed request adds ten fields or so, often.
        fields_.emplace_back(std::move(name), std::forward<Text>(value));
    }
    const std::vector<std::pair<std::string, std::string>>& postFields() const { return fields_; }
    void setEscaping(Escaping rule) { escaping_ = rule; }
    Escaping escaping() const { return escaping_; }
    // "name=value&name2=value2", as sent.
    std::string encodedFields() const;

protected:
    void prepare(std::string& url, HttpHeaders& headers, core::Bytes& body) const override;

private:
    void reserveFields() {
        // The services' forms carry a dozen fields or so: room for them at once rather than by doubling.
        if (fields_.empty()) fields_.reserve(12);
    }

    std::vector<std::pair<std::string, std::string>> fields_;
    Escaping escaping_ = Escaping::strict;
};

}  // namespace net
