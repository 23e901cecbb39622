/*
 * Fills one promotion entry from a row of a server data table. Each field is read by its column
 * name through ColumnReader and converted to the field's type by DataParseUtil.
 */
#include "services/catalogue/PromoteAppInfo.h"

#include "common/net/ColumnReader.h"
#include "common/net/DataParseUtil.h"

bool PromoteAppInfo::parseDataTable(const DataTable& table, std::int32_t row) {
    // A row outside the table returns false before any field is assigned, which leaves the entry
    // as it was.
    if (!ColumnReader::isRowOf(table, row)) return false;
    const ColumnReader column = ColumnReader::ofRow(table, row);
    promoteType = DataParseUtil::getDataAsInt(column("cType"));
    promoteParam = DataParseUtil::getDataAsLong(column("nParamId"));
    promotePosition = DataParseUtil::getDataAsInt(column("cPosition"));
    itemBundleIdentifier = DataParseUtil::getDataAsString(column("cPackage"));
    itemName = DataParseUtil::getDataAsString(column("sGameName"));
    itemIconUrl = DataParseUtil::getDataAsString(column("cIcon"));
    itemVersionName = DataParseUtil::getDataAsString(column("cVersionName"));
    itemVersionCode = DataParseUtil::getDataAsInt(column("iVersionCode"));
    itemFlowFlag = DataParseUtil::getDataAsInt(column("iFlowFree"));
    itemMd5String = DataParseUtil::getDataAsString(column("cMd5"));
    itemDesc = DataParseUtil::getDataAsString(column("sInfo"));
    itemAdPicUrl = DataParseUtil::getDataAsString(column("cPicUrl"));
    itemHtmlUrl = DataParseUtil::getDataAsString(column("cHtmlUrl"));
    itemRefAdId = DataParseUtil::getDataAsInt(column("iRefId"));
    promoteMark = DataParseUtil::getDataAsInt(column("cMark"));
    return true;
}
