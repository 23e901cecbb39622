/*
 * Reads an app's detail dictionary: the brief fields, then the screenshots.
 */
#include "services/catalogue/AppDetailInfo.h"

#include "common/net/DataParseUtil.h"

bool AppDetailInfo::parseData(const core::Value& data) {
    if (!AppBriefInfo::parseData(data)) return false;
    // Reached only for a dictionary.
    itemScreenshots = DataParseUtil::getDataAsString(ColumnReader::ofDictionary(data)("cPicUrl"));
    return true;
}

bool AppDetailInfo::parseDataTable(const DataTable&, std::int32_t) { return false; }
