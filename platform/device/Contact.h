#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/PostalAddress.h"

namespace device {

// One person of the device's address book. Values keep the order the address book has them in, so
// "the first phone number" is the first one the person entered.
struct Contact {
    // Stable for as long as the address book is not rewritten.
    std::int32_t recordId = 0;
    // The name as the address book shows it; empty when the person has none.
    std::string compositeName;
    std::vector<std::string> phoneNumbers;
    std::vector<std::string> emails;
    std::vector<PostalAddress> postalAddresses;
};

}  // namespace device
