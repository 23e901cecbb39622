#pragma once

#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace core {

// The app's built-in configuration: hosts (with their scheme), access ids, keys, seeds and
// passwords, read once from the resource file settings.json. Keys are dotted paths
// ("des.key" is settings["des"]["key"]).
class Settings {
public:
    static const Settings& shared();

    // The text at `path`; the empty text when it is missing or no text.
    std::string text(std::string_view path) const;
    // The value at `path`; null when missing.
    const Value& value(std::string_view path) const;

    // For tests and tools that load another file.
    explicit Settings(Value root) : root_(std::move(root)) {}

private:
    Value root_;
};

}  // namespace core
