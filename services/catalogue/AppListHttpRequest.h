#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/net/DataTableHttpClientBase.h"
#include "services/catalogue/AppListHttpRequestDelegate.h"
#include "services/catalogue/StorePlatformRequest.h"

// Asks the store platform for a page of its app list. Made with `HttpClientBase::create`; the
// delegate hears each outcome once, while it lives.
class AppListHttpRequest : public StorePlatformRequest<DataTableHttpClientBase, AppListHttpRequestDelegate> {
public:
    using StorePlatformRequest::StorePlatformRequest;

    // One page of the store's apps for this platform (id 3); the delegate hears those on sale
    // ("cStatus" 1 or more), in table order.
    void GetAppListAtPage(std::int32_t page, std::int32_t pageSize);
};
