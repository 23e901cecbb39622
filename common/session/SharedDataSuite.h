#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/UserDefaults.h"

// What the app shares with its companion extension through the app group: the signed-in user name
// under "LOGIN_USERNAME" in the group's user-defaults suite, and the password in a keychain item of
// the group's access group (never in the suite, which is a plain file). Main thread only.
class SharedDataSuite {
public:
    static constexpr const char* kUserNameKey = "LOGIN_USERNAME";
    static constexpr const char* kPasswordKey = "LOGIN_PASSWORD";

    // The group's suite; nothing when its name in the settings is no plain file name.
    static std::shared_ptr<core::UserDefaults> suite();
    // Writes both; a password left in the suite by an older version is removed. False when the
    // keychain refused the password (the user name is written all the same).
    static bool storeCredentials(const std::string& userName, const std::string& password);
    // Writes the password alone, as storeCredentials does; false when the keychain refused it.
    static bool storePassword(const std::string& password);
    // The password the extension reads, or nothing.
    static std::optional<std::string> password();
};
