#pragma once

#include "platform/core/Value.h"

// The query pairs that name the store user to the points wall: the web session's login information
// when it is a dictionary, else none.
class StoreUserQuery {
public:
    StoreUserQuery() = delete;
    static core::Value pairs();
};
