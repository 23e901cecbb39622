#pragma once

#include <string>

#include "platform/core/Value.h"

namespace core {

// Failures are values. `userInfo` is an object (possibly empty) of extra facts about the failure.
struct Error {
    std::string domain;
    int code = 0;
    Value userInfo = Value::object();

    bool operator==(const Error&) const = default;
};

}  // namespace core
