#pragma once

#include <optional>
#include <string>

#include "platform/core/Error.h"

// Hears the outcome of a ticket request: a ticket and no error, or no ticket and the error.
class QuollSSOHttpRequestDelegate {
public:
    virtual ~QuollSSOHttpRequestDelegate() = default;
    virtual void QuollSSOCallback(const std::optional<std::string>& ticket, const std::optional<core::Error>& errInfo) = 0;
};
