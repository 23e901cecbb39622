#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Error.h"

struct sqlite3_stmt;

namespace storage {

// A value bound to a statement or read from a column. Blobs are read as texts of their bytes.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
using SqlRow = std::vector<SqlValue>;

// The current row of a running statement, read in place. What it hands out is valid only while the
// row is being visited.
class SqlColumns {
public:
    explicit SqlColumns(sqlite3_stmt* statement) : statement_(statement) {}

    int count() const;
    SqlValue value(int index) const;
    // The bytes of a text or blob column; nothing for a number or NULL.
    std::optional<std::string_view> text(int index) const;
    // An integer column; nothing for any other type.
    std::optional<std::int64_t> integer(int index) const;

private:
    sqlite3_stmt* statement_;
};

// One SQLite database file. Every statement is one SQL statement whose outside values are bound as
// parameters ("?"), never spliced into its text; each runs as its own transaction unless the caller
// opened one. Failures come back as errors of the domain kErrorDomain with SQLite's primary result code
// and its message under "message"; nothing throws.
//
// Each SQL text is prepared once and kept for the next call with the same text; the texts are the
// program's own (values go in as parameters), so what is kept stays as small as the program's set of
// statements.
//
// Not thread-safe: whoever owns a database uses it from one thread at a time.
class Database {
public:
    static constexpr std::string_view kErrorDomain = "SQLite";
    using RowVisitor = std::function<void(const SqlColumns&)>;

    // Opens the file, creating an empty database when nothing is there. SQLite reads lazily: a file
    // that is no database opens fine and fails on its first statement.
    static std::variant<Database, core::Error> open(const std::filesystem::path& file);
    ~Database();
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;

    // Runs a statement that returns no rows (rows it does return are dropped).
    std::optional<core::Error> execute(std::string_view sql, std::span<const SqlValue> parameters = {});
    // Runs a statement and returns every row it gives.
    std::variant<std::vector<SqlRow>, core::Error> query(std::string_view sql,
                                                         std::span<const SqlValue> parameters = {}) const;
    // Runs a statement and hands each row to `eachRow` as it comes, with nothing copied on the way;
    // on an error the rows before it have been visited. `eachRow` may run statements of its own.
    std::optional<core::Error> forEachRow(std::string_view sql, std::span<const SqlValue> parameters,
                                          const RowVisitor& eachRow) const;

    // Whether `error` says the file is damaged or is no database, as opposed to a passing trouble
    // (full disk, no permission, a busy file).
    static bool isDamage(const core::Error& error);

private:
    // The open file and its prepared statements, which it finalises before it closes the file.
    struct Connection;

    explicit Database(std::unique_ptr<Connection> connection);
    std::optional<core::Error> run(std::string_view sql, std::span<const SqlValue> parameters,
                                   const RowVisitor* eachRow) const;
    core::Error lastError(int code) const;

    std::unique_ptr<Connection> connection_;
};

}  // namespace storage
