#include "platform/net/HttpHeaders.h"

#include <algorithm>
#include <cctype>

namespace net {

bool HttpHeaders::sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void HttpHeaders::add(std::string name, std::string value) { entries_.emplace_back(std::move(name), std::move(value)); }

void HttpHeaders::set(const std::string& name, std::string value) {
    remove(name);
    add(name, std::move(value));
}

void HttpHeaders::remove(std::string_view name) {
    std::erase_if(entries_, [&](const Entry& entry) { return sameName(entry.first, name); });
}

std::optional<std::string> HttpHeaders::value(std::string_view name) const {
    for (const auto& [key, val] : entries_) {
        if (sameName(key, name)) return val;
    }
    return std::nullopt;
}

std::vector<std::string> HttpHeaders::values(std::string_view name) const {
    std::vector<std::string> out;
    for (const auto& [key, val] : entries_) {
        if (sameName(key, name)) out.push_back(val);
    }
    return out;
}

core::Value HttpHeaders::toValue() const {
    core::Value object = core::Value::object();
    for (const auto& [key, val] : entries_) {
        bool merged = false;
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (sameName(it.key(), key)) {
                *it = it->get<std::string>() + ", " + val;
                merged = true;
                break;
            }
        }
        if (!merged) object[key] = val;
    }
    return object;
}

}  // namespace net
