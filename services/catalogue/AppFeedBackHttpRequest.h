#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/net/HttpClientBase.h"
#include "services/catalogue/AppFeedBackHttpRequestDelegate.h"

// Sends a user's feedback about one app to the store platform. Made with `HttpClientBase::create`;
// the delegate hears each outcome once, while it lives.
class AppFeedBackHttpRequest : public HttpClientBase {
public:
    using HttpClientBase::HttpClientBase;

    const std::weak_ptr<AppFeedBackHttpRequestDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<AppFeedBackHttpRequestDelegate> delegate) { delegate_ = std::move(delegate); }

    // Sends the text about the app with the device's identifier; any reply the store accepts counts
    // as delivered, whatever it holds.
    void AppFeedBack(std::int64_t appId, const std::string& content);

    // High, as every store platform request.
    int priority() const override;

private:
    std::weak_ptr<AppFeedBackHttpRequestDelegate> delegate_;
};
