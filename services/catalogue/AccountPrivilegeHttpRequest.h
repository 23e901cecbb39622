#pragma once

#include <memory>

#include "common/net/DataTableHttpClientBase.h"
#include "services/catalogue/AccountPrivilegeHttpRequestDelegate.h"
#include "services/catalogue/StorePlatformRequest.h"

// Asks the store platform's points wall for the privileges the store user owns. The user is named by
// the web session's login information, sent as escaped query pairs. Made with
// `HttpClientBase::create`; the delegate hears each outcome once, while it lives.
class AccountPrivilegeHttpRequest
    : public StorePlatformRequest<DataTableHttpClientBase, AccountPrivilegeHttpRequestDelegate> {
public:
    using StorePlatformRequest::StorePlatformRequest;

    // A privilege for every row, in table order.
    void GetAccountOwnedPrivilege();
};
