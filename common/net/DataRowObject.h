#pragma once

#include <cstdint>

#include "common/net/DataTable.h"
#include "common/net/HttpClientObject.h"

// The base of objects that read themselves from one row of a paged table.
class DataRowObject : public HttpClientObject {
public:
    // A row object reads its fields with DataTable::GetDataByColumnName and DataParseUtil and answers
    // whether it could; the base reads nothing and accepts every row.
    virtual bool parseDataTable(const DataTable& table, std::int32_t row);
};
