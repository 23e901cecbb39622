#pragma once

#include <optional>
#include <vector>

#include "platform/core/Error.h"
#include "services/catalogue/CanUpdateAppInfo.h"

// Hears the update check: a record for every app the store answered for and no error, or nothing and
// the error.
class AppCheckUpdateHttpRequestDelegate {
public:
    virtual ~AppCheckUpdateHttpRequestDelegate() = default;
    virtual void canUpdateAppListCallback(const std::optional<std::vector<CanUpdateAppInfo>>& list,
                                          const std::optional<core::Error>& errInfo) = 0;
};
