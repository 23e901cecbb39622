#pragma once

#include <optional>
#include <vector>

#include "platform/core/Error.h"
#include "services/catalogue/AppBriefInfo.h"

// Hears a page of the store's app list: the apps on sale and no error, or nothing and the error.
class AppListHttpRequestDelegate {
public:
    virtual ~AppListHttpRequestDelegate() = default;
    virtual void appListCallback(const std::optional<std::vector<AppBriefInfo>>& list,
                                 const std::optional<core::Error>& errInfo) = 0;
};
