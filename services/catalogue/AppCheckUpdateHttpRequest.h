#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/net/DataTableHttpClientBase.h"
#include "services/catalogue/AppCheckUpdateHttpRequestDelegate.h"
#include "services/catalogue/StorePlatformRequest.h"

// Asks the store platform which installed apps have a newer version. Made with
// `HttpClientBase::create`; the delegate hears each outcome once, while it lives.
class AppCheckUpdateHttpRequest
    : public StorePlatformRequest<DataTableHttpClientBase, AppCheckUpdateHttpRequestDelegate> {
public:
    using StorePlatformRequest::StorePlatformRequest;

    // Sends the installed apps' package names and version codes, each as the text the store expects
    // and only when given; the delegate hears a record for every row, in table order.
    void GetLocalCanUpdateAppsWithBundleIdentifiers(const std::optional<std::string>& bundleIdentifiers,
                                                    const std::optional<std::string>& versions);
};
