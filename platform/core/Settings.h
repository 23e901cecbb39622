#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace core {

// The app's built-in configuration: hosts (with their scheme), access ids, keys, seeds and
// passwords, read once from the resource file settings.json. Keys are dotted paths
// ("des.key" is settings["des"]["key"]). When $VORNDAL_SETTINGS_OVERLAY names a JSON file, it is
// merged over settings.json as it loads (objects merge, other values replace, null removes a key).
//
// Every setting the app reads without a fallback is required, and is checked when the settings
// load (the table is in Settings.cpp): the app does not start while one is missing or malformed,
// rather than run on with an empty key or host.
class Settings {
public:
    static const Settings& shared();

    // What is wrong with the settings, naming each required setting that is missing or malformed;
    // nothing when all of them are usable.
    const std::optional<std::string>& problem() const { return problem_; }

    // The text at `path`; the empty text when it is missing or no text.
    std::string text(std::string_view path) const;
    // The value at `path`; null when missing.
    const Value& value(std::string_view path) const;

    // For tests and tools that load another file; checked as the app's own file is.
    explicit Settings(Value root);

private:
    static Settings load();
    Settings(Value root, std::optional<std::string> problem) : root_(std::move(root)), problem_(std::move(problem)) {}

    Value root_;
    std::optional<std::string> problem_;
};

}  // namespace core
