#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/net/DataTableHttpClientBase.h"
#include "services/catalogue/SearchHttpRequestDelegate.h"
#include "services/catalogue/StorePlatformRequest.h"

// Searches the store platform's apps by keyword. Made with `HttpClientBase::create`; the delegate
// hears each outcome once, while it lives.
class SearchHttpRequest : public StorePlatformRequest<DataTableHttpClientBase, SearchHttpRequestDelegate> {
public:
    using StorePlatformRequest::StorePlatformRequest;

    // The apps matching the keyword, in table order. The keyword goes as one escaped query value,
    // so whatever it holds ("&", "=", "+", "#") the store reads it as typed.
    void SearchWithKeyword(const std::string& keyword);
};
