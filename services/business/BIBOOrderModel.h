#pragma once

#include <optional>
#include <string>

// A virtual-currency order.
struct BIBOOrderModel {
    // For debugging: the record's address and its four members.
    std::string description() const;

    std::optional<std::string> account;
    std::optional<std::string> balance;
    std::optional<std::string> price;
    std::optional<std::string> userID;
};
