#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/net/HttpClientBase.h"
#include "services/catalogue/ActivePrivilegeHttpRequestDelegate.h"
#include "services/catalogue/StorePlatformRequest.h"

// Buys (activates) a privilege of the store platform's points wall for the store user, who is named
// by the web session's login information, sent as escaped query pairs. Made with
// `HttpClientBase::create`; the delegate hears each outcome once, while it lives.
class ActivePrivilegeHttpRequest : public StorePlatformRequest<HttpClientBase, ActivePrivilegeHttpRequestDelegate> {
public:
    using StorePlatformRequest::StorePlatformRequest;

    // Sends the id as a number and the privilege's type as the platform names it; any reply with code
    // 0 counts as bought, whatever else it holds.
    void ActivePrivilege(std::int64_t privilegeId, const std::string& type);
};
