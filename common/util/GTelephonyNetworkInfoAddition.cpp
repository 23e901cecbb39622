#include "common/util/GTelephonyNetworkInfoAddition.h"

const std::shared_ptr<device::TelephonyNetworkInfo>& GTelephonyNetworkInfoAddition::sharedTelephonyNetworkInfo() {
    // A function-local static, so it is built once, even when first calls run concurrently.
    static const auto info = std::make_shared<device::TelephonyNetworkInfo>();
    return info;
}
