#pragma once

#include <memory>

#include "common/net/DataTableHttpClientBase.h"
#include "services/catalogue/AccountPrivilegeHttpRequestDelegate.h"

// Asks the store platform's points wall for the privileges the store user owns. The user is named by
// the web session's login information, sent as escaped query pairs. Made with
// `HttpClientBase::create`; the delegate hears each outcome once, while it lives.
class AccountPrivilegeHttpRequest : public DataTableHttpClientBase {
public:
    using DataTableHttpClientBase::DataTableHttpClientBase;

    const std::weak_ptr<AccountPrivilegeHttpRequestDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<AccountPrivilegeHttpRequestDelegate> delegate) { delegate_ = std::move(delegate); }

    // A privilege for every row, in table order.
    void GetAccountOwnedPrivilege();

    // High, as every store platform request.
    int priority() const override;

private:
    std::weak_ptr<AccountPrivilegeHttpRequestDelegate> delegate_;
};
