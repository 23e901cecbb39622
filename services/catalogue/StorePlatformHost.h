#pragma once

#include <string>

// The maker's store platform, which serves the app catalogue and the integral wall: the same host the
// store-and-pay SDK uses, from the setting "sdk.storeHost" (scheme and host, no trailing "/").
class StorePlatformHost {
public:
    StorePlatformHost() = delete;
    static std::string baseURL();
};
