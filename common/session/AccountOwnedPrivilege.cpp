/*
 * Fills a privilege through one column reader, so a dictionary and a table row are read with the
 * same five keys and conversions.
 */
#include "common/session/AccountOwnedPrivilege.h"

#include "common/net/ColumnReader.h"
#include "common/net/DataParseUtil.h"

bool AccountOwnedPrivilege::parseData(const core::Value& data) {
    if (!DataRowObject::parseData(data)) return false;
    read(ColumnReader::ofDictionary(data));
    return true;
}

bool AccountOwnedPrivilege::parseDataTable(const DataTable& table, std::int32_t row) {
    read(ColumnReader::ofRow(table, row));
    return true;
}

void AccountOwnedPrivilege::read(const ColumnReader& column) {
    nId = DataParseUtil::getDataAsLong(column("iPrivilegeId"));
    name = DataParseUtil::getDataAsString(column("sPrivilegeName"));
    iconUrl = DataParseUtil::getDataAsString(column("cPrivilegeIcon"));
    offerWallAwardRatio = DataParseUtil::getDataAsDouble(column("fAwardMultiple"));
    endDate = DataParseUtil::getDataAsDate(column("dEndTime"));
}

// No end date means the privilege never ends; an end date equal to `now` already counts as ended.
bool AccountOwnedPrivilege::isActiveAt(core::Date now) const { return !endDate || *endDate > now; }
