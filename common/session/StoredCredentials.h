#pragma once

#include <optional>
#include <string>

// The operator credentials remembered for the automatic sign-in: the account under "USERNAME" in the
// standard user defaults, the password as typed in the keychain item "PASSWORD" of the app's own
// access group. Both the operator sign-in and every sign-out path (an expired session among them) go
// through here. Main thread only.
class StoredCredentials {
public:
    // The stored account, a number in its decimal form; nothing when none is stored.
    static std::optional<std::string> userName();
    // The stored password; nothing when none is stored.
    static std::optional<std::string> password();

    // Remembers both after a successful operator sign-in; false when the password could not be kept.
    static bool store(const std::string& userName, const std::string& password);
    // Replaces the stored password alone (after a password change); false when it could not be kept.
    static bool setPassword(const std::string& password);

    // Forgets both.
    static void clear();
    // The sign-out step: forgets both, then resets the operator user's id, identity and source.
    static void clearUserData();
};
