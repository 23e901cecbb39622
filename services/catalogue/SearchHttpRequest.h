#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/net/DataTableHttpClientBase.h"
#include "services/catalogue/SearchHttpRequestDelegate.h"

// Searches the store platform's apps by keyword. Made with `HttpClientBase::create`; the delegate
// hears each outcome once, while it lives.
class SearchHttpRequest : public DataTableHttpClientBase {
public:
    using DataTableHttpClientBase::DataTableHttpClientBase;

    const std::weak_ptr<SearchHttpRequestDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<SearchHttpRequestDelegate> delegate) { delegate_ = std::move(delegate); }

    // The apps matching the keyword, in table order. The keyword goes as one escaped query value,
    // so whatever it holds ("&", "=", "+", "#") the store reads it as typed.
    void SearchWithKeyword(const std::string& keyword);

    // High, as every store platform request.
    int priority() const override;

private:
    std::weak_ptr<SearchHttpRequestDelegate> delegate_;
};
