#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "common/net/DataTable.h"

// Reads every row of a paged table into a record of one kind, in row order.
class TableRecords {
public:
    TableRecords() = delete;

    // A record for each row its reading accepts; `keep` (record → bool) drops the rest.
    template <typename Record, typename Keep>
    static std::vector<Record> read(const DataTable& table, Keep keep) {
        std::vector<Record> records;
        const std::size_t rows = std::min<std::size_t>(table.count(), std::numeric_limits<std::int32_t>::max());
        for (std::size_t row = 0; row < rows; ++row) {
            Record record;
            if (record.parseDataTable(table, static_cast<std::int32_t>(row)) && keep(record)) {
                records.push_back(std::move(record));
            }
        }
        return records;
    }

    template <typename Record>
    static std::vector<Record> read(const DataTable& table) {
        return read<Record>(table, [](const Record&) { return true; });
    }
};
