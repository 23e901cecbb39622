#include "platform/storage/Database.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "platform/core/Sandbox.h"

using storage::Database;
using storage::SqlRow;
using storage::SqlValue;
using namespace std::string_literals;
using namespace std::string_view_literals;

namespace {

Database openDatabase() {
    auto opened = Database::open(core::Sandbox::documents() / "test.sqlite");
    EXPECT_TRUE(std::holds_alternative<Database>(opened));
    return std::get<Database>(std::move(opened));
}

std::vector<SqlRow> rowsOf(const Database& db, std::string_view sql, std::span<const SqlValue> parameters = {}) {
    auto result = db.query(sql, parameters);
    if (auto* error = std::get_if<core::Error>(&result)) {
        ADD_FAILURE() << error->userInfo.dump();
        return {};
    }
    return std::get<std::vector<SqlRow>>(result);
}

}  // namespace

TEST(Database, BoundValuesComeBackExactlyAsTheyWent) {
    Database db = openDatabase();
    ASSERT_EQ(db.execute("CREATE TABLE t (v)"), std::nullopt);
    const std::vector<SqlValue> values = {
        nullptr,
        std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::int64_t>::max(),
        -0.5,
        ""s,
        "O'Brien said \"hi\""s,
        "'); DROP TABLE t; --"s,
        "a\0b"s,
        "消息中心"s,
    };
    for (const auto& value : values) {
        const std::array<SqlValue, 1> parameter = {value};
        ASSERT_EQ(db.execute("INSERT INTO t (v) VALUES (?)", parameter), std::nullopt);
    }
    const auto rows = rowsOf(db, "SELECT v FROM t ORDER BY rowid");
    ASSERT_EQ(rows.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(rows[i], SqlRow{values[i]}) << i;

    // A parameter is only ever a value: text that looks like SQL finds itself and nothing more.
    const std::array<SqlValue, 1> lookalike = {"x' OR '1'='1"s};
    EXPECT_TRUE(rowsOf(db, "SELECT v FROM t WHERE v = ?", lookalike).empty());
}

TEST(Database, MisusedStatementsAreErrorsAndRunNothing) {
    Database db = openDatabase();
    ASSERT_EQ(db.execute("CREATE TABLE t (v)"), std::nullopt);
    const std::array<SqlValue, 1> one = {std::int64_t{1}};
    struct Case {
        const char* sql;
        std::span<const SqlValue> parameters;
    };
    for (const Case& bad : {
             Case{"INSERT INTO t VALUES (1); DROP TABLE t", {}},  // a second statement
             Case{"INSERT INTO t VALUES (?)", {}},                // a parameter left unbound
             Case{"INSERT INTO t VALUES (1)", one},               // a parameter too many
             Case{"INSERT INTO nowhere VALUES (1)", {}},          // no such table
             Case{"", {}},
         }) {
        const auto error = db.execute(bad.sql, bad.parameters);
        ASSERT_TRUE(error.has_value()) << bad.sql;
        EXPECT_EQ(error->domain, Database::kErrorDomain);
        EXPECT_TRUE(error->userInfo.contains("message"));
        EXPECT_FALSE(Database::isDamage(*error));
    }
    EXPECT_EQ(rowsOf(db, "SELECT count(*) FROM t;  "), std::vector<SqlRow>{SqlRow{std::int64_t{0}}});
}

TEST(Database, AFileThatIsNoDatabaseOpensButFailsAsDamage) {
    const auto file = core::Sandbox::documents() / "test.sqlite";
    ASSERT_TRUE(core::Sandbox::writeAtomically(file, core::Bytes(8192, 0x5a)));
    Database db = openDatabase();
    auto result = db.query("SELECT count(*) FROM sqlite_schema");
    ASSERT_TRUE(std::holds_alternative<core::Error>(result));
    EXPECT_TRUE(Database::isDamage(std::get<core::Error>(result)));
}

// A statement is prepared once and kept: each later call with the same text starts it afresh, after a
// failure too, with only the values it is given, also once the database has been moved.
TEST(Database, AKeptStatementStartsAfreshOnEveryCall) {
    Database first = openDatabase();
    ASSERT_EQ(first.execute("CREATE TABLE t (v UNIQUE)"), std::nullopt);
    constexpr const char* kInsert = "INSERT INTO t (v) VALUES (?)";
    const std::array<SqlValue, 1> one = {std::int64_t{1}};
    const std::array<SqlValue, 1> two = {std::int64_t{2}};
    ASSERT_EQ(first.execute(kInsert, one), std::nullopt);
    const auto duplicate = first.execute(kInsert, one);
    ASSERT_TRUE(duplicate.has_value());
    EXPECT_EQ(duplicate->code, 19);  // SQLITE_CONSTRAINT
    Database db = std::move(first);
    EXPECT_EQ(db.execute(kInsert, two), std::nullopt);

    constexpr const char* kSelect = "SELECT v FROM t WHERE v >= ? ORDER BY v";
    EXPECT_EQ(rowsOf(db, kSelect, one), (std::vector<SqlRow>{SqlRow{std::int64_t{1}}, SqlRow{std::int64_t{2}}}));
    EXPECT_EQ(rowsOf(db, kSelect, two), std::vector<SqlRow>{SqlRow{std::int64_t{2}}});
    EXPECT_TRUE(db.execute(kSelect).has_value());  // its value missing: not the last call's
}

// A row visitor may run other statements, the one it is visiting included, without disturbing it.
TEST(Database, ARowVisitorMayRunTheStatementItVisits) {
    Database db = openDatabase();
    ASSERT_EQ(db.execute("CREATE TABLE t (v)"), std::nullopt);
    for (std::int64_t v = 1; v <= 3; ++v) {
        const std::array<SqlValue, 1> value = {v};
        ASSERT_EQ(db.execute("INSERT INTO t (v) VALUES (?)", value), std::nullopt);
    }
    constexpr const char* kSelect = "SELECT v FROM t ORDER BY v";
    std::vector<std::int64_t> outer;
    std::size_t inner = 0;
    const auto error = db.forEachRow(kSelect, {}, [&](const storage::SqlColumns& row) {
        outer.push_back(row.integer(0).value_or(-1));
        // Bounded, so that a visit that restarted the outer statement ends as a failure.
        if (outer.size() <= 3) inner += rowsOf(db, kSelect).size();
    });
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(outer, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(inner, 9u);
}

// Columns read in place: a text is the bytes of a text or blob, an integer only an integer.
TEST(Database, ColumnsAreReadInPlaceByTheirType) {
    Database db = openDatabase();
    struct Case {
        const char* expression;
        std::optional<std::string_view> text;
        std::optional<std::int64_t> integer;
        SqlValue value;
    };
    for (const Case& c : {
             Case{"'消息'", "消息", std::nullopt, "消息"s},
             Case{"x'610062'", "a\0b"sv, std::nullopt, "a\0b"s},
             Case{"''", ""sv, std::nullopt, ""s},
             Case{"42", std::nullopt, 42, std::int64_t{42}},
             Case{"1.5", std::nullopt, std::nullopt, 1.5},
             Case{"NULL", std::nullopt, std::nullopt, nullptr},
         }) {
        SCOPED_TRACE(c.expression);
        int rows = 0;
        const auto error = db.forEachRow(std::string("SELECT ") + c.expression, {}, [&](const storage::SqlColumns& row) {
            ++rows;
            EXPECT_EQ(row.count(), 1);
            EXPECT_EQ(row.text(0), c.text);
            EXPECT_EQ(row.integer(0), c.integer);
            EXPECT_EQ(row.value(0), c.value);
        });
        EXPECT_EQ(error, std::nullopt);
        EXPECT_EQ(rows, 1);
    }
}
