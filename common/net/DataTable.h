#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "common/net/HttpClientObject.h"
#include "common/net/PageInfo.h"
#include "platform/core/Value.h"

// A paged table as some server lists arrive: a paging block, the column names ("header") and the
// rows ("data"), each row a list of values in column order.
//
// A table is filled once and then only read. The two lookups lock the table, so row objects may read
// one table from several threads; parseData, count and the accessors do not: fill a table before
// sharing it.
class DataTable : public HttpClientObject {
public:
    // Reads the value of "list": a new paging block from "page" (zeros when missing), the columns
    // from "header" and the rows from "data" as they stand. False, changing nothing, for anything but
    // a dictionary; false too when "header" or "data" is missing.
    bool parseData(const core::Value& data) override;

    // The number of rows when both columns and rows are there; 0 otherwise (also when "data" is not
    // a list).
    std::size_t count() const;

    // The row at `index` when it is a list; nothing for a negative or too large index, a row that is
    // not a list, or a table without columns or rows.
    std::optional<core::Value> GetDataRowAtIndex(std::int32_t index) const;

    // The value of the first column named `name` in the row at `index`, as it stands (a JSON null
    // stays null); nothing when the column, the row or the row's entry is missing.
    std::optional<core::Value> GetDataByColumnName(std::string_view name, std::int32_t index) const;

    const std::shared_ptr<PageInfo>& pageInfo() const { return pageInfo_; }
    void setPageInfo(std::shared_ptr<PageInfo> pageInfo) { pageInfo_ = std::move(pageInfo); }
    const std::optional<core::Value>& columns() const { return columns_; }
    void setColumns(std::optional<core::Value> columns) { columns_ = std::move(columns); }
    const std::optional<core::Value>& rows() const { return rows_; }
    void setRows(std::optional<core::Value> rows) { rows_ = std::move(rows); }

private:
    // The row at `index` when it exists; callers hold the lock.
    const core::Value* rowAt(std::int32_t index) const;

    std::shared_ptr<PageInfo> pageInfo_;
    std::optional<core::Value> columns_;
    std::optional<core::Value> rows_;
    mutable std::mutex mutex_;
};
