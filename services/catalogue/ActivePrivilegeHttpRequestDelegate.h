#pragma once

#include <optional>

#include "platform/core/Error.h"

// Hears whether a privilege was bought, and the error when it was not.
class ActivePrivilegeHttpRequestDelegate {
public:
    virtual ~ActivePrivilegeHttpRequestDelegate() = default;
    virtual void ActivePrivilegeCallback(bool bought, const std::optional<core::Error>& errInfo) = 0;
};
