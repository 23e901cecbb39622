#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Value.h"

namespace net {

// Header fields in the order they came; names are matched without regard to case, as HTTP wants.
class HttpHeaders {
public:
    using Entry = std::pair<std::string, std::string>;

    void add(std::string name, std::string value);
    // Adds the field a head's line "Name: value" gives, blanks around the value dropped; a line
    // without a colon adds nothing.
    void addLine(std::string_view line);
    // Replaces every field of that name with one.
    void set(const std::string& name, std::string value);
    void remove(std::string_view name);

    // The first value of that name.
    std::optional<std::string> value(std::string_view name) const;
    std::vector<std::string> values(std::string_view name) const;
    bool contains(std::string_view name) const { return value(name).has_value(); }

    // "Content-Length" as a byte count; nothing when it is absent or no whole number.
    std::optional<long long> contentLength() const;
    // The whole file's size that "Content-Range" gives after its "/"; nothing when there is no such
    // header, no "/", or no whole number after it ("*": unknown).
    std::optional<long long> contentRangeTotal() const;

    const std::vector<Entry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

    // Whether every field can go on the wire as it stands: each name a token, no value holding a
    // line break or another control character, so that no text can add a field or end the head.
    bool canBeSent() const;

    // An object from name (as first written) to value; repeated fields are joined with ", ".
    core::Value toValue() const;

    static bool sameName(std::string_view a, std::string_view b);

private:
    std::vector<Entry> entries_;
};

}  // namespace net
