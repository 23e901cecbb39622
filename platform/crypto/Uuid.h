#pragma once

#include <string>

namespace crypto {

// Random (version 4) identifiers.
class Uuid {
public:
    // 36 characters, upper case, as 8-4-4-4-12 hex digits. Empty only when the system has no
    // randomness to give, which callers treat as a failure.
    static std::string random();
};

}  // namespace crypto
