/*
 * Stores a paged table from a reply and finds cells by row index and column name. parseData fills
 * the paging block, the header and the rows. The two lookups lock the mutex and share rowAt, which
 * checks the index. A cell is the header position of the name, read in that row.
 */
#include "common/net/DataTable.h"

bool DataTable::parseData(const core::Value& data) {
    if (!data.is_object()) return false;
    // The paging block is replaced before the header and rows are checked, so a false return can
    // still leave a new block and cleared columns or rows.
    pageInfo_ = std::make_shared<PageInfo>();
    if (const core::Value* page = core::member(data, "page")) pageInfo_->parseData(*page);
    const core::Value* header = core::member(data, "header");
    const core::Value* rows = core::member(data, "data");
    columns_ = header ? std::optional<core::Value>(*header) : std::nullopt;
    rows_ = rows ? std::optional<core::Value>(*rows) : std::nullopt;
    return columns_ && rows_;
}

std::size_t DataTable::count() const {
    if (!columns_ || !rows_ || !rows_->is_array()) return 0;
    return rows_->size();
}

const core::Value* DataTable::rowAt(std::int32_t index) const {
    if (!columns_ || !rows_ || !rows_->is_array()) return nullptr;
    // A negative index, taken as unsigned, is beyond every table.
    if (static_cast<std::uint32_t>(index) >= rows_->size()) return nullptr;
    return &(*rows_)[static_cast<std::size_t>(index)];
}

std::optional<core::Value> DataTable::GetDataRowAtIndex(std::int32_t index) const {
    std::lock_guard lock(mutex_);
    const core::Value* row = rowAt(index);
    if (row == nullptr || !row->is_array()) return std::nullopt;
    return *row;
}

std::optional<core::Value> DataTable::GetDataByColumnName(std::string_view name, std::int32_t index) const {
    std::lock_guard lock(mutex_);
    if (!columns_ || !rows_ || !columns_->is_array()) return std::nullopt;
    std::size_t column = 0;
    // The search is linear and skips header entries that are not strings; the first match wins.
    for (; column < columns_->size(); ++column) {
        const core::Value& entry = (*columns_)[column];
        if (entry.is_string() && entry.get_ref<const std::string&>() == name) break;
    }
    if (column == columns_->size()) return std::nullopt;
    const core::Value* row = rowAt(index);
    // Example: header ["id","name"] and row [7]. "name" is found at position 1, but the row has
    // one entry, so nothing is returned.
    if (row == nullptr || !row->is_array() || column >= row->size()) return std::nullopt;
    return (*row)[column];
}
