#pragma once

#include <cstdint>

#include "services/catalogue/AppBriefInfo.h"

// An installed app as the update check answers for it: the brief record and whether a newer version
// is there.
class CanUpdateAppInfo : public AppBriefInfo {
public:
    // "cUpdate".
    bool bCanUpdate = false;

    // The brief reading, then the flag.
    bool parseData(const core::Value& data) override;
    bool parseDataTable(const DataTable& table, std::int32_t row) override;
};
