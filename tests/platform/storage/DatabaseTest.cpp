#include "platform/storage/Database.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "platform/core/Sandbox.h"

using storage::Database;
using storage::SqlRow;
using storage::SqlValue;
using namespace std::string_literals;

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
