#pragma once

#include <optional>
#include <string>

// The gesture lock's stored state, per operator user name: the pattern (digits of the pad's points
// in drawing order) and whether the lock is switched on. The pattern lives in the keychain, as a
// generic-password item whose account is "<user>+kPassword"; earlier versions kept it in the standard
// user defaults under that key, and it moves into the keychain on first use. The on/off flag stays in
// the user defaults under "<user>+kPasswordOn". An empty user name reads as nothing and is never
// written, so a signed-out state can't share one lock. Main thread only.
class PasswordAccount {
public:
    PasswordAccount() = delete;

    // What `password` answers after `deletePassword`: a sentinel that is no pattern.
    static constexpr const char* kDeletedPattern = "0";

    // Stores the pattern; false when nothing was stored (no user name, or the keychain refused it).
    static bool setPassword(const std::string& pattern, const std::string& userName);
    // The stored pattern, "0" after a deletion, nothing when never set.
    static std::optional<std::string> password(const std::string& userName);
    // Stores "0" in place of the pattern; false when nothing was stored.
    static bool deletePassword(const std::string& userName);
    static void needPasswordIsOn(bool on, const std::string& userName);
    // False when never switched.
    static bool isOnWithNeedPassword(const std::string& userName);

    // Whether a drawing is the user's pattern; a deleted or missing pattern matches no drawing.
    static bool matches(const std::string& drawing, const std::string& userName);
};
