#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/net/HttpClientBase.h"
#include "services/catalogue/AppDetailHttpRequestDelegate.h"
#include "services/catalogue/StorePlatformRequest.h"

// Fetches an app's detail file from the store's file space. Made with `HttpClientBase::create`;
// the delegate hears each outcome once, while it lives.
class AppDetailHttpRequest : public StorePlatformRequest<HttpClientBase, AppDetailHttpRequestDelegate> {
public:
    using StorePlatformRequest::StorePlatformRequest;

    // The detail file of the app with that id (read as a 64-bit number: a text that is no number
    // asks for id 0). The delegate gets the record read from the file, empty when the file held no
    // dictionary.
    void GetAppDetail(const std::string& appId);
};
