#pragma once

#include <memory>

#include "platform/device/TelephonyNetworkInfo.h"

// The one carrier-information object of the process.
class GTelephonyNetworkInfoAddition {
public:
    // Made on first call; the same object for the rest of the process.
    static const std::shared_ptr<device::TelephonyNetworkInfo>& sharedTelephonyNetworkInfo();
};
