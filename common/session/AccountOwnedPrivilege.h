#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/net/DataRowObject.h"
#include "platform/core/Date.h"
#include "platform/core/Value.h"

class ColumnReader;

// A privilege of the store platform's points wall that the store user owns, read from a row of the
// platform's privilege table or from a dictionary with the same keys.
class AccountOwnedPrivilege : public DataRowObject {
public:
    // "iPrivilegeId", read whole as 64 bits.
    std::int64_t nId = 0;
    // "sPrivilegeName".
    std::optional<std::string> name;
    // "cPrivilegeIcon".
    std::optional<std::string> iconUrl;
    // "fAwardMultiple", read as a double so that 1.1 stays 1.1.
    double offerWallAwardRatio = 0;
    // "dEndTime": "yyyy-MM-dd HH:mm:ss" in the device's zone, or milliseconds since 1970; nothing
    // when it is neither, and the privilege then has no end.
    std::optional<core::Date> endDate;

    AccountOwnedPrivilege() = default;
    AccountOwnedPrivilege(std::int64_t id, std::optional<core::Date> end) : nId(id), endDate(end) {}

    // Reads the five keys of a dictionary; false, reading nothing, for anything else.
    bool parseData(const core::Value& data) override;
    // Reads the five columns of the row; a missing column or row reads as 0 or nothing. Always true.
    bool parseDataTable(const DataTable& table, std::int32_t row) override;

    // Whether the privilege holds at `now`: it has no end date, or ends after `now`.
    bool isActiveAt(core::Date now) const;

private:
    void read(const ColumnReader& column);
};
