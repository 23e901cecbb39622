#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/Error.h"
#include "platform/core/Value.h"

// Errors of the app's own default domain.
class ErrorFactory {
public:
    static constexpr std::string_view kDomain = "DefaultError";
    // The information key under which an error carries the text shown to the user.
    static constexpr std::string_view kLocalizedDescriptionKey = "NSLocalizedDescription";

    // An error with a copy of `userinfo` (an object; anything else counts as none) whose localized
    // description is `description`.
    static core::Error ErrorWithCode(std::int32_t code, std::string_view description,
                                     const std::optional<core::Value>& userinfo);
    static core::Error ErrorWithCode(std::int32_t code, std::string_view description);
};
