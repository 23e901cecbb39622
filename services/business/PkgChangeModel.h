/*
 * Holds one offer to move to another card type: the base pack's name, price and id, plus the
 * target card's texts, the activity window and price, and whole-number fields that stay zero until
 * set.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "services/business/PkgBaseModel.h"

// An offer to change to another card type.
struct PkgChangeModel : PkgBaseModel {
    std::optional<std::string> targetCardType;
    std::int64_t activityPrice = 0;
    std::optional<std::string> activityEnd;
    std::optional<std::string> priceDesc;
    std::optional<std::string> activityBegin;
    std::int64_t extendMonth = 0;
    std::optional<std::string> type;
    std::optional<std::string> targetShortName;
    std::optional<std::string> cardType;
    std::optional<std::string> targetIcon;
    std::optional<std::string> targetDesc;
    std::optional<std::string> sort;
    std::int64_t initBbb = 0;
};
