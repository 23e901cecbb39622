#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/net/DataTableHttpClientBase.h"
#include "services/catalogue/AppCheckUpdateHttpRequestDelegate.h"

// Asks the store platform which installed apps have a newer version. Made with
// `HttpClientBase::create`; the delegate hears each outcome once, while it lives.
class AppCheckUpdateHttpRequest : public DataTableHttpClientBase {
public:
    using DataTableHttpClientBase::DataTableHttpClientBase;

    const std::weak_ptr<AppCheckUpdateHttpRequestDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<AppCheckUpdateHttpRequestDelegate> delegate) { delegate_ = std::move(delegate); }

    // Sends the installed apps' package names and version codes, each as the text the store expects
    // and only when given; the delegate hears a record for every row, in table order.
    void GetLocalCanUpdateAppsWithBundleIdentifiers(const std::optional<std::string>& bundleIdentifiers,
                                                    const std::optional<std::string>& versions);

    // High, as every store platform request.
    int priority() const override;

private:
    std::weak_ptr<AppCheckUpdateHttpRequestDelegate> delegate_;
};
