/*
 * Keeps header fields as an ordered list of name and value pairs, with names compared ignoring
 * ASCII case and duplicates kept. Lookups answer the first match or all matches. set puts a single
 * entry at the end in place of every spelling of the name. toValue folds duplicates into one
 * comma-joined string. canBeSent checks every name and value against the characters HTTP allows.
 */
#include "platform/net/HttpHeaders.h"

#include <algorithm>
#include <charconv>

#include "platform/core/Text.h"

namespace net {
namespace {

bool isTokenCharacter(char c) {
    const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // HTTP's token characters. A space or colon makes a name unsendable.
    return alphanumeric || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isValueCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Allows tab and every byte from space upward except DEL, UTF-8 bytes included. CR and LF are
    // refused, so a value cannot begin a new header line.
    return c == '\t' || (u >= 0x20 && u != 0x7F);
}

// A count of bytes that is the whole text (blanks around it aside): "12abc", "-1" or "*" are none.
std::optional<long long> byteCount(std::string_view text) {
    text = core::trimmed(text);
    long long count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // from_chars refuses a leading "+" and out-of-range numbers. A "-" parses but then fails count
    // < 0.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || count < 0) return std::nullopt;
    return count;
}

}  // namespace

void HttpHeaders::addLine(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    // A line without a colon is dropped. Only the value is trimmed, so a name with blanks later
    // fails canBeSent.
    add(std::string(line.substr(0, colon)), std::string(core::trimmed(line.substr(colon + 1))));
}

std::optional<long long> HttpHeaders::contentLength() const {
    const auto length = value("Content-Length");
    return length ? byteCount(*length) : std::nullopt;
}

std::optional<long long> HttpHeaders::contentRangeTotal() const {
    const auto range = value("Content-Range");
    if (!range) return std::nullopt;
    const std::size_t slash = range->find('/');
    if (slash == std::string::npos) return std::nullopt;
    // "bytes 0-99/1234" gives 1234, and an unknown total "*" gives nothing.
    return byteCount(std::string_view(*range).substr(slash + 1));
}

bool HttpHeaders::sameName(std::string_view a, std::string_view b) {
    return core::equalsIgnoringAsciiCase(a, b);
}

bool HttpHeaders::canBeSent() const {
    return std::all_of(entries_.begin(), entries_.end(), [](const Entry& entry) {
        const auto& [name, value] = entry;
        return !name.empty() && std::all_of(name.begin(), name.end(), isTokenCharacter) &&
               std::all_of(value.begin(), value.end(), isValueCharacter);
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
            // Names that differ only in case merge under the first spelling: "Accept: a" then
            // "accept: b" give {"Accept": "a, b"}.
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
