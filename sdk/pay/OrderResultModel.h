#pragma once

#include <optional>
#include <string>

// The top-up order a payment result names.
struct OrderResultModel {
    std::optional<std::string> imprestOrder;
};
