#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/net/DataTableHttpClientBase.h"
#include "services/catalogue/AppListHttpRequestDelegate.h"

// Asks the store platform for a page of its app list. Made with `HttpClientBase::create`; the
// delegate hears each outcome once, while it lives.
class AppListHttpRequest : public DataTableHttpClientBase {
public:
    using DataTableHttpClientBase::DataTableHttpClientBase;

    const std::weak_ptr<AppListHttpRequestDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<AppListHttpRequestDelegate> delegate) { delegate_ = std::move(delegate); }

    // One page of the store's apps for this platform (id 3); the delegate hears those on sale
    // ("cStatus" 1 or more), in table order.
    void GetAppListAtPage(std::int32_t page, std::int32_t pageSize);

    // High, as every store platform request.
    int priority() const override;

private:
    std::weak_ptr<AppListHttpRequestDelegate> delegate_;
};
