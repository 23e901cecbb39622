/*
 * Reads and writes values and flags in the standard user defaults, each write followed at once by
 * a synchronize call; print has an empty body.
 */
#include "common/session/UserDefaultsUtils.h"

#include "platform/core/UserDefaults.h"

void UserDefaultsUtils::saveValue(const core::Value& value, std::string_view key) {
    auto& defaults = core::UserDefaults::standard();
    defaults.setObject(value, key);
    defaults.synchronize();
}

std::optional<core::Value> UserDefaultsUtils::valueWithKey(std::string_view key) {
    return core::UserDefaults::standard().objectForKey(key);
}

// boolForKey gives false both for a missing key and for a stored false, so the two can't be told
// apart here.
bool UserDefaultsUtils::boolValueWithKey(std::string_view key) { return core::UserDefaults::standard().boolForKey(key); }

void UserDefaultsUtils::saveBoolValue(bool value, std::string_view key) {
    auto& defaults = core::UserDefaults::standard();
    defaults.setBool(value, key);
    defaults.synchronize();
}

void UserDefaultsUtils::print() {}
