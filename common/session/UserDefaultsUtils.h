#pragma once

#include <optional>
#include <string_view>

#include "platform/core/Value.h"

// Shortcuts over the standard user defaults; every write is synchronised at once.
class UserDefaultsUtils {
public:
    static void saveValue(const core::Value& value, std::string_view key);
    static std::optional<core::Value> valueWithKey(std::string_view key);
    // False when the key was never written.
    static bool boolValueWithKey(std::string_view key);
    static void saveBoolValue(bool value, std::string_view key);
    // Kept for callers of the older interface, which printed the defaults while debugging; the
    // system keeps no log, so it does nothing.
    static void print();
};
