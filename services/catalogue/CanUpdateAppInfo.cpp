/*
 * Reads an update-check record from either a dictionary or a table row: first the base brief
 * fields, then the "cUpdate" flag.
 */
#include "services/catalogue/CanUpdateAppInfo.h"

#include "common/net/DataParseUtil.h"

bool CanUpdateAppInfo::parseData(const core::Value& data) {
    // A failed base read returns false and leaves bCanUpdate as it was.
    if (!AppBriefInfo::parseData(data)) return false;
    bCanUpdate = DataParseUtil::getDataAsBool(ColumnReader::ofDictionary(data)("cUpdate"));
    return true;
}

bool CanUpdateAppInfo::parseDataTable(const DataTable& table, std::int32_t row) {
    if (!AppBriefInfo::parseDataTable(table, row)) return false;
    bCanUpdate = DataParseUtil::getDataAsBool(ColumnReader::ofRow(table, row)("cUpdate"));
    return true;
}
