#pragma once

#include <string>

// The device identifier kept in the keychain item "UUID" of the app's own access group: its account
// attribute holds a 36-character upper-case UUID, made on the first read that finds none and never
// changed afterwards. The passport side, the web session and the SDK all read this one item.
class DeviceIdentifierItem {
public:
    // The stored identifier, creating and storing it when the item is missing or empty. When the
    // keychain can't be written, the new identifier is still kept for the rest of the process, so
    // every caller sees the same value, and it is stored by the first call that can write it.
    static std::string identifier();
};
