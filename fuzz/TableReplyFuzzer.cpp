// A paged-table reply read as the table requests read it: the envelope, the table under "list",
// then every cell of every row through the readers row objects use.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/net/DataParseUtil.h"
#include "common/net/DataTable.h"
#include "common/net/HTTPLogicDataBuilder.h"
#include "fuzz/FuzzCheck.h"
#include "platform/core/Value.h"

namespace {

// Runs every typed reader over one cell and throws the answers away, so only a crash or a failed
// check in those readers counts.
void readCell(const core::Value& cell) {
    (void)DataParseUtil::getDataAsString(cell);
    (void)DataParseUtil::getDataAsBool(cell);
    (void)DataParseUtil::getDataAsInt(cell);
    (void)DataParseUtil::getDataAsLong(cell);
    (void)DataParseUtil::getDataAsFloat(cell);
    (void)DataParseUtil::getDataAsDouble(cell);
    (void)DataParseUtil::getDataAsDate(cell);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto reply = GJSONObjectFromData({data, size});
    // Input that is not JSON, or JSON that is not an object, is no reply at all and ends the run
    // without checks.
    if (!reply || !reply->is_object()) return 0;
    const core::Value* code = core::member(*reply, "code");
    // A reply without "code" counts as a success; any code other than 0 stops, just as an error
    // reply would.
    if (code != nullptr && core::intValue(*code) != 0) return 0;
    const core::Value* list = core::member(*reply, "list");
    auto table = std::make_shared<DataTable>();
    // A missing "list" hands the table an empty Value; a table that refuses its data ends the run
    // before anything is checked.
    if (!table->parseData(list != nullptr ? *list : core::Value())) return 0;
    fuzzCheck(table->pageInfo() != nullptr, "a read table has its paging block");

    const auto rows = static_cast<std::int32_t>(table->count());
    // Runs from -1 to rows inclusive, so one index before the table and one past it are also asked
    // for; the check below wants no row there.
    for (std::int32_t index = -1; index <= rows; ++index) {
        const auto row = table->GetDataRowAtIndex(index);
        fuzzCheck(!row || (index >= 0 && index < rows), "rows exist only inside the table");
        // Only a row that exists and a column list that is an array give cells to read.
        if (!row || !table->columns()->is_array()) continue;
        for (const auto& column : *table->columns()) {
            // Column entries that are not strings have no name to look a cell up by.
            if (!column.is_string()) continue;
            if (const auto cell = table->GetDataByColumnName(column.get<std::string>(), index)) readCell(*cell);
        }
    }
    return 0;
}
