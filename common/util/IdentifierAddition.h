#pragma once

#include <optional>
#include <string>

// Identifiers and model facts of the current device.
class IdentifierAddition {
public:
    // What `vendorIdentifier` answers: the identifier, and the older form beside it when the device
    // has a vendor identifier (nothing otherwise).
    struct VendorIdentifier {
        std::string identifier;
        std::optional<std::string> oldIdentifier;
    };

    // The vendor identifier's text when the device has one, else `uniqueDeviceIdentifierOld`.
    static std::string uniqueDeviceIdentifier();
    // Lower-case MD5 hex of the hardware address followed by the bundle identifier; "0" when there
    // is nothing to digest. Without a hardware address the bundle identifier alone is digested.
    static std::string uniqueDeviceIdentifierOld();
    // With a vendor identifier: that and, beside it, `uniqueDeviceIdentifierOld`. Without: the old
    // form alone.
    static VendorIdentifier vendorIdentifier();
    // Lower-case MD5 hex of the hardware address; "0" when there is none.
    static std::string uniqueGlobalDeviceIdentifier();
    // The primary network interface's hardware address, "AA:BB:CC:DD:EE:FF"; nothing (after a short
    // line on standard output) when it can't be read.
    static std::optional<std::string> macaddress();
    // The hardware model identifier, such as "iPhone7,2".
    static std::string platform();
    // The model's display name, or the identifier itself for a model not in the table.
    static std::string platformString();
};
