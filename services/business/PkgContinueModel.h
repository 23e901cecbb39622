#pragma once

#include <optional>
#include <string>

#include "services/business/PkgBaseModel.h"

// A renewal of a pack.
struct PkgContinueModel : PkgBaseModel {
    std::optional<std::string> extendTime;
    std::optional<std::string> iconUrl;
};
