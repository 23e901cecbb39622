#pragma once

#include <optional>
#include <string>

#include "platform/device/Keychain.h"

namespace device {

// One keychain item seen as a small record: the item whose generic attribute is `identifier` (in
// `accessGroup`, or in any group when none is given). The stored item is read when the wrapper is
// made; when there is none, the wrapper starts from an item whose account, label, description and
// value data are empty texts. Every change is written to the keychain at once: the stored item is
// updated, or added when there is none yet.
class KeychainItemWrapper {
public:
    enum class Attribute { account, label, description, valueData };

    KeychainItemWrapper(std::string identifier, std::optional<std::string> accessGroup,
                        Keychain keychain = Keychain::shared());

    // The attribute's text; the value data is read as text.
    std::string objectForKey(Attribute key) const;
    // Sets the attribute and writes the item when the value differs from the one held. The wrapper
    // keeps the new value even when the write fails; the status tells.
    Keychain::Status setObject(const std::string& value, Attribute key);
    // Deletes the stored item and starts again from empty texts. A missing item is no failure.
    Keychain::Status resetKeychainItem();

private:
    KeychainQuery query() const;
    Keychain::Status write();

    std::string identifier_;
    std::optional<std::string> accessGroup_;
    Keychain keychain_;
    KeychainItem item_;
};

}  // namespace device
