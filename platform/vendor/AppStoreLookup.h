#pragma once

#include <string>

namespace vendor {

// Where the app store answers questions about an app, from the settings: "appStore.lookupHost"
// (with its scheme) serves GET /lookup?id=ID&country=CC, and "appStore.webPrefix" starts the
// store's web addresses of apps.
class AppStoreLookup {
public:
    static std::string lookupURL(const std::string& appId, const std::string& country);
    static std::string webPrefix();
};

}  // namespace vendor
