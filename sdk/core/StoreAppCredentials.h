#pragma once

#include <optional>
#include <string>

#include "platform/device/Keychain.h"

// The keychain item "relkavon" shared with the maker's store app, in the group of the app's bundle
// seed prefix and the store app's bundle identifier (setting "sdk.storeAppBundleId"): the passport
// in its account attribute and the password as its value data, each ciphered under the user-info
// key. The store app reads this exact form, so the cipher stays.
class StoreAppCredentials {
public:
    StoreAppCredentials() = delete;

    struct Credentials {
        std::string passport;
        std::string password;
    };

    static constexpr const char* kIdentifier = "relkavon";

    // The access group of the shared item; nothing when the bundle seed prefix cannot be found.
    static std::optional<std::string> accessGroup();
    // Both values deciphered; nothing when the item is missing or either value is empty or
    // does not decipher.
    static std::optional<Credentials> read();
    // Replaces the item with the passport and password, when both are non-empty; the keychain's
    // status otherwise tells why not.
    static device::Keychain::Status write(const std::string& password, const std::string& passport);

    // The keychain's bundle seed prefix: the part before the first "." of the access group of the
    // probe item (account "bundleSeedID", empty service), which is added when it is missing.
    // Nothing on any other failure, a keychain that cannot be read among them.
    static std::optional<std::string> bundleSeedID();
};
