#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/net/DataRowObject.h"

// One promotion row of the store's tables: what is promoted (an app, a page, a picture) and where.
class PromoteAppInfo : public DataRowObject {
public:
    std::int32_t promoteType = 0;
    // An id, read whole as 64 bits.
    std::int64_t promoteParam = 0;
    std::int32_t promotePosition = 0;
    std::optional<std::string> itemBundleIdentifier;
    std::optional<std::string> itemName;
    std::optional<std::string> itemIconUrl;
    std::optional<std::string> itemVersionName;
    std::int32_t itemVersionCode = 0;
    std::int32_t itemFlowFlag = 0;
    std::optional<std::string> itemMd5String;
    std::optional<std::string> itemDesc;
    std::optional<std::string> itemAdPicUrl;
    std::optional<std::string> itemHtmlUrl;
    std::int32_t itemRefAdId = 0;
    std::int32_t promoteMark = 0;

    // Fills every field from the row when `row` is one of the table's rows; false, changing nothing,
    // otherwise.
    bool parseDataTable(const DataTable& table, std::int32_t row) override;
};
