#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/net/HttpClientBase.h"
#include "services/catalogue/AppDetailHttpRequestDelegate.h"

// Fetches an app's detail file from the store's file space. Made with `HttpClientBase::create`;
// the delegate hears each outcome once, while it lives.
class AppDetailHttpRequest : public HttpClientBase {
public:
    using HttpClientBase::HttpClientBase;

    const std::weak_ptr<AppDetailHttpRequestDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<AppDetailHttpRequestDelegate> delegate) { delegate_ = std::move(delegate); }

    // The detail file of the app with that id (read as a 64-bit number: a text that is no number
    // asks for id 0). The delegate gets the record read from the file, empty when the file held no
    // dictionary.
    void GetAppDetail(const std::string& appId);

    // High, as every store platform request.
    int priority() const override;

private:
    std::weak_ptr<AppDetailHttpRequestDelegate> delegate_;
};
