#pragma once

#include <optional>
#include <string>

namespace device {

// The operator of the SIM in the device.
struct Carrier {
    std::string carrierName;
};

// The device's cellular service information.
class TelephonyNetworkInfo {
public:
    // The SIM's operator; nothing when the device has no SIM (as on a desktop machine).
    std::optional<Carrier> subscriberCellularProvider() const;
};

}  // namespace device
