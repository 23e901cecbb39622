#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/net/HttpClientBase.h"
#include "services/catalogue/AppFeedBackHttpRequestDelegate.h"
#include "services/catalogue/StorePlatformRequest.h"

// Sends a user's feedback about one app to the store platform. Made with `HttpClientBase::create`;
// the delegate hears each outcome once, while it lives.
class AppFeedBackHttpRequest : public StorePlatformRequest<HttpClientBase, AppFeedBackHttpRequestDelegate> {
public:
    using StorePlatformRequest::StorePlatformRequest;

    // Sends the text about the app with the device's identifier; any reply the store accepts counts
    // as delivered, whatever it holds.
    void AppFeedBack(std::int64_t appId, const std::string& content);
};
