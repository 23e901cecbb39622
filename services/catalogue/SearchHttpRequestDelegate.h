#pragma once

#include <optional>
#include <vector>

#include "platform/core/Error.h"
#include "services/catalogue/AppBriefInfo.h"

// Hears a keyword search: the apps found and no error, or nothing and the error.
class SearchHttpRequestDelegate {
public:
    virtual ~SearchHttpRequestDelegate() = default;
    virtual void SearchResultCallback(const std::optional<std::vector<AppBriefInfo>>& list,
                                      const std::optional<core::Error>& errInfo) = 0;
};
