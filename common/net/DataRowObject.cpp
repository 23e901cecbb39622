/*
 * Row parsing that accepts any table and row.
 */
#include "common/net/DataRowObject.h"

bool DataRowObject::parseDataTable(const DataTable&, std::int32_t) { return true; }
