/*
 * Wraps either a table row or a dictionary behind one call operator, choosing by which pointer is
 * non-null; values are returned by value, so a missing one becomes a default core::Value.
 */
#include "common/net/ColumnReader.h"

ColumnReader ColumnReader::ofRow(const DataTable& table, std::int32_t row) {
    return ColumnReader(&table, row, nullptr);
}

ColumnReader ColumnReader::ofDictionary(const core::Value& dictionary) { return ColumnReader(nullptr, 0, &dictionary); }

core::Value ColumnReader::operator()(std::string_view name) const {
    if (table_ != nullptr) return table_->GetDataByColumnName(name, row_).value_or(core::Value());
    const core::Value* value = core::member(*dictionary_, name);
    return value != nullptr ? *value : core::Value();
}

bool ColumnReader::isRowOf(const DataTable& table, std::int32_t row) {
    // Negative rows are rejected before the cast, so -1 doesn't turn into a huge unsigned index.
    return row >= 0 && static_cast<std::size_t>(row) < table.count();
}
