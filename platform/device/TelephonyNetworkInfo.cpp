/*
 * Wraps the device's carrier name as a Carrier, or gives nothing when the device reports no
 * carrier name.
 */
#include "platform/device/TelephonyNetworkInfo.h"

#include "platform/device/DeviceInfo.h"

namespace device {

std::optional<Carrier> TelephonyNetworkInfo::subscriberCellularProvider() const {
    auto name = DeviceInfo::current().carrierName;
    if (!name) return std::nullopt;
    return Carrier{std::move(*name)};
}

}  // namespace device
