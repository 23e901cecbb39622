#pragma once

#include <optional>

#include "platform/core/Error.h"

// Hears whether feedback about an app was delivered, and the error when it was not.
class AppFeedBackHttpRequestDelegate {
public:
    virtual ~AppFeedBackHttpRequestDelegate() = default;
    virtual void AppFeedBackCallback(bool sent, const std::optional<core::Error>& errInfo) = 0;
};
