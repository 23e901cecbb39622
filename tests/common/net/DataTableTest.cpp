/*
 * Checks how DataTable reads an object with "page", "header" and "data", how it looks up cells by
 * column name and row index, how a DataRowObject subclass reads one row, how PageInfo reads
 * counts, and that lookups from several threads agree.
 */
#include "common/net/DataTable.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "common/net/DataParseUtil.h"
#include "common/net/DataRowObject.h"

using core::Value;

namespace {

// The page counts come as a number, numeric text, a real number and non-numeric text, so each
// lenient case is exercised.
Value twoRowList() {
    return Value::parse(R"({
        "page": {"iTotalRowCount": 42, "iTotalPageCount": "3", "iPageRowCount": 20.0, "iRequestPageNum": "x"},
        "header": ["id", "name"],
        "data": [[1, "first"], [2, "second"]]
    })");
}

// A row object of the kind the catalogue requests read: an id and a name per row.
class AppRow : public DataRowObject {
public:
    int id = 0;
    std::string name;
    // Fails only when the row has no id cell, for example a row past the end. A missing or
    // non-text name becomes "".
    bool parseDataTable(const DataTable& table, std::int32_t row) override {
        const auto idValue = table.GetDataByColumnName("id", row);
        if (!idValue) return false;
        id = DataParseUtil::getDataAsInt(*idValue);
        name = DataParseUtil::getDataAsString(table.GetDataByColumnName("name", row).value_or(Value())).value_or("");
        return true;
    }
};

}  // namespace

TEST(DataTable, ReadsPagingColumnsAndRows) {
    DataTable table;
    ASSERT_TRUE(table.parseData(twoRowList()));
    EXPECT_EQ(table.count(), 2u);
    ASSERT_TRUE(table.pageInfo());
    // Counts read leniently: numeric text and real numbers count, other text is 0.
    EXPECT_EQ(table.pageInfo()->totalCount, 42);
    EXPECT_EQ(table.pageInfo()->totalPage, 3);
    EXPECT_EQ(table.pageInfo()->pageSize, 20);
    // "x" is not numeric, so it reads as 0.
    EXPECT_EQ(table.pageInfo()->currentPage, 0);

    EXPECT_EQ(table.GetDataByColumnName("name", 1), Value("second"));
    EXPECT_EQ(table.GetDataByColumnName("id", 0), Value(1));
    EXPECT_EQ(table.GetDataRowAtIndex(1), Value::parse(R"([2, "second"])"));

    struct Miss {
        const char* column;
        std::int32_t row;
    } misses[] = {{"price", 0}, {"id", 2}, {"id", -1}, {"", 0}};
    for (const auto& m : misses) {
        EXPECT_FALSE(table.GetDataByColumnName(m.column, m.row)) << m.column << " " << m.row;
    }
    EXPECT_FALSE(table.GetDataRowAtIndex(2));
    EXPECT_FALSE(table.GetDataRowAtIndex(-1));

    AppRow row;
    ASSERT_TRUE(row.parseDataTable(table, 1));
    EXPECT_EQ(row.id, 2);
    EXPECT_EQ(row.name, "second");
    EXPECT_FALSE(AppRow().parseDataTable(table, 5));
}

// Entries that are no list still count as rows. With "id" in the header twice, row 0 reads 7, so
// the first matching column is used, since the second "id" lies past the end of that one-cell row.
TEST(DataTable, IrregularRowsGiveNothingAndNullStaysNull) {
    DataTable table;
    ASSERT_TRUE(table.parseData(Value::parse(R"({
        "header": ["id", "name", "id"],
        "data": [[7], {"id": 1}, [null, "n"], "text"]
    })")));
    EXPECT_EQ(table.pageInfo()->totalCount, 0);  // no "page": the block keeps its zeros
    EXPECT_EQ(table.count(), 4u);
    EXPECT_EQ(table.GetDataByColumnName("id", 0), Value(7));
    EXPECT_FALSE(table.GetDataByColumnName("name", 0));  // a row shorter than the header
    EXPECT_FALSE(table.GetDataByColumnName("id", 1));    // a row that is no list
    EXPECT_FALSE(table.GetDataRowAtIndex(1));
    EXPECT_FALSE(table.GetDataByColumnName("id", 3));
    const auto null = table.GetDataByColumnName("id", 2);
    ASSERT_TRUE(null);
    // A JSON null cell is returned as a present null value, unlike a missing cell.
    EXPECT_TRUE(null->is_null());
}

TEST(DataTable, RefusesWhatIsNoTableAndToleratesOddParts) {
    DataTable untouched;
    // An array is refused and leaves the table without page info or rows; an object with a header
    // but no "data" is also refused.
    EXPECT_FALSE(untouched.parseData(Value::array()));
    EXPECT_FALSE(untouched.pageInfo());
    EXPECT_EQ(untouched.count(), 0u);
    EXPECT_FALSE(untouched.GetDataByColumnName("id", 0));

    DataTable noData;
    EXPECT_FALSE(noData.parseData(Value::parse(R"({"header": ["id"]})")));
    EXPECT_EQ(noData.count(), 0u);
    EXPECT_FALSE(noData.GetDataRowAtIndex(0));

    // A header that is no list, or data that is no list, reads as present but yields nothing.
    DataTable odd;
    // Parsing still succeeds here, but the odd header and data yield no rows or cells, and a
    // "page" that is an array leaves the page info at zeros.
    EXPECT_TRUE(odd.parseData(Value::parse(R"({"header": "id", "data": {"0": [1]}, "page": []})")));
    EXPECT_EQ(odd.count(), 0u);
    EXPECT_FALSE(odd.GetDataRowAtIndex(0));
    EXPECT_FALSE(odd.GetDataByColumnName("id", 0));
    EXPECT_EQ(odd.pageInfo()->pageSize, 0);
}

// A non-object is refused and keeps the earlier count of 9; an empty object is accepted and resets
// the count to 0.
TEST(DataTable, PageInfoRefusesNonDictionariesWithoutChangingItsCounts) {
    PageInfo page;
    page.totalCount = 9;
    EXPECT_FALSE(page.parseData(Value("iTotalRowCount")));
    EXPECT_EQ(page.totalCount, 9);
    EXPECT_TRUE(page.parseData(Value::object()));
    EXPECT_EQ(page.totalCount, 0);
}

// Four threads each read ids 0 to 199 from one table, and each sum must equal 199 * 200 / 2 =
// 19900.
TEST(DataTable, LookupsFromSeveralThreadsAgree) {
    DataTable table;
    Value list = Value::parse(R"({"header": ["id"], "data": []})");
    for (int i = 0; i < 200; ++i) list["data"].push_back(Value::array({i}));
    ASSERT_TRUE(table.parseData(list));
    std::vector<std::thread> readers;
    std::vector<long> sums(4, 0);
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&table, &sums, t] {
            for (int i = 0; i < 200; ++i) sums[t] += DataParseUtil::getDataAsInt(*table.GetDataByColumnName("id", i));
        });
    }
    for (auto& r : readers) r.join();
    for (long s : sums) EXPECT_EQ(s, 199 * 200 / 2);
}
