#pragma once

#include <optional>
#include <vector>

#include "common/session/AccountOwnedPrivilege.h"
#include "platform/core/Error.h"

// Hears the privileges the store user owns: the list and no error, or nothing and the error.
class AccountPrivilegeHttpRequestDelegate {
public:
    virtual ~AccountPrivilegeHttpRequestDelegate() = default;
    virtual void AccountOwnedPrivilegesCallback(const std::optional<std::vector<AccountOwnedPrivilege>>& privileges,
                                                const std::optional<core::Error>& errInfo) = 0;
};
