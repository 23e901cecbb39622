#pragma once

#include <optional>
#include <string>

// A pack of the operator: its name, price in yuan and id.
struct PkgBaseModel {
    std::optional<std::string> packageName;
    double price = 0;
    std::optional<std::string> packageId;
};
