#pragma once

#include <optional>

#include "platform/core/Error.h"
#include "services/catalogue/AppDetailInfo.h"

// Hears an app's details: the record and no error, or nothing and the error.
class AppDetailHttpRequestDelegate {
public:
    virtual ~AppDetailHttpRequestDelegate() = default;
    virtual void appCallback(const std::optional<AppDetailInfo>& app, const std::optional<core::Error>& errInfo) = 0;
};
