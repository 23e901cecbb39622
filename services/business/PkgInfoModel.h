#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One pack item that can be chosen.
struct PkgInfoModel {
    std::int64_t id = 0;
    std::int64_t value = 0;
    std::optional<std::string> unit;
    std::optional<std::string> desc;
    bool isSeleted = false;
};
