#pragma once

#include <optional>
#include <string>

namespace device {

// What the app may know about the device it runs on.
class DeviceInfo {
public:
    struct Facts {
        std::string systemName;      // "Linux"
        std::string systemVersion;   // the version the app reports: setting "device.systemVersion", else the kernel release
        std::string model;           // kind of device
        std::string localizedModel;  // the same for display
        std::string machine;         // hardware model identifier (uname machine, such as "x86_64")
        bool isPad = false;          // pad user-interface idiom
        // The vendor identifier in UUID text form (36 characters, upper case), when the device has one.
        std::optional<std::string> vendorIdentifier;
        // The primary network interface's hardware address: six upper-case hex pairs joined by ":".
        std::optional<std::string> hardwareAddress;
        // The SIM's carrier name, when there is a SIM.
        std::optional<std::string> carrierName;
    };

    // The facts of this device, read once; or those given to `setCurrent`.
    static Facts current();
    // Replaces the facts for the rest of the process (tests put a device of their choosing here).
    static void setCurrent(Facts facts);

    // Reads the facts of the machine afresh.
    static Facts detect();
};

}  // namespace device
