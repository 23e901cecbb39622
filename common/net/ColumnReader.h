#pragma once

#include <cstdint>
#include <string_view>

#include "common/net/DataTable.h"
#include "platform/core/Value.h"

// Reads a record's values by name from either place a record comes from: one row of a paged table
// (by column name) or a dictionary (by key), so that a record reads its fields once for both. It
// refers to the table or dictionary it was made from, which must outlive it.
class ColumnReader {
public:
    static ColumnReader ofRow(const DataTable& table, std::int32_t row);
    static ColumnReader ofDictionary(const core::Value& dictionary);
    // Whether `row` is one of the table's rows.
    static bool isRowOf(const DataTable& table, std::int32_t row);

    // The value under `name`; null when the column, row or key is missing.
    core::Value operator()(std::string_view name) const;

private:
    ColumnReader(const DataTable* table, std::int32_t row, const core::Value* dictionary)
        : table_(table), row_(row), dictionary_(dictionary) {}

    const DataTable* table_;
    std::int32_t row_;
    const core::Value* dictionary_;
};
