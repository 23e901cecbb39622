#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "services/catalogue/AppBriefInfo.h"

// An app as its detail file describes it: the brief record and its screenshots.
class AppDetailInfo : public AppBriefInfo {
public:
    // "cPicUrl", as one text.
    std::optional<std::string> itemScreenshots;

    // The brief reading, then the screenshots.
    bool parseData(const core::Value& data) override;
    // Details never come in tables: always false, nothing read.
    bool parseDataTable(const DataTable& table, std::int32_t row) override;
};
