#pragma once

#include <cstdint>

#include "platform/core/Date.h"

// A privilege the subscriber's account holds, with the day it ends.
struct AccountOwnedPrivilege {
    std::int32_t nId = 0;
    core::Date endDate;
};
