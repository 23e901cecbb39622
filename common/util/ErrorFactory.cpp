/*
 * Builds errors in kDomain whose user info always holds the description under
 * kLocalizedDescriptionKey.
 */
#include "common/util/ErrorFactory.h"

core::Error ErrorFactory::ErrorWithCode(std::int32_t code, std::string_view description,
                                        const std::optional<core::Value>& userinfo) {
    core::Error error{std::string(kDomain), code, core::Value::object()};
    if (userinfo && userinfo->is_object()) error.userInfo = *userinfo;
    // This is set after the copy, so it replaces any description already in userinfo.
    error.userInfo[std::string(kLocalizedDescriptionKey)] = std::string(description);
    return error;
}

core::Error ErrorFactory::ErrorWithCode(std::int32_t code, std::string_view description) {
    return ErrorWithCode(code, description, std::nullopt);
}
