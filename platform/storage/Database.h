#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Error.h"

struct sqlite3;

namespace storage {

// A value bound to a statement or read from a column. Blobs are read as texts of their bytes.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
using SqlRow = std::vector<SqlValue>;

// One SQLite database file. Every statement is one SQL statement whose outside values are bound as
// parameters ("?"), never spliced into its text; each runs as its own transaction unless the caller
// opened one. Failures come back as errors of the domain kErrorDomain with SQLite's primary result code
// and its message under "message"; nothing throws.
//
// Not thread-safe: whoever owns a database uses it from one thread at a time.
class Database {
public:
    static constexpr std::string_view kErrorDomain = "SQLite";

    // Opens the file, creating an empty database when nothing is there. SQLite reads lazily: a file
    // that is no database opens fine and fails on its first statement.
    static std::variant<Database, core::Error> open(const std::filesystem::path& file);

    // Runs a statement that returns no rows (rows it does return are dropped).
    std::optional<core::Error> execute(std::string_view sql, std::span<const SqlValue> parameters = {});
    // Runs a statement and returns every row it gives.
    std::variant<std::vector<SqlRow>, core::Error> query(std::string_view sql,
                                                         std::span<const SqlValue> parameters = {}) const;

    // Whether `error` says the file is damaged or is no database, as opposed to a passing trouble
    // (full disk, no permission, a busy file).
    static bool isDamage(const core::Error& error);

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };

    explicit Database(std::unique_ptr<sqlite3, Closer> db) : db_(std::move(db)) {}
    std::optional<core::Error> run(std::string_view sql, std::span<const SqlValue> parameters,
                                   std::vector<SqlRow>* rows) const;
    core::Error lastError(int code) const;

    std::unique_ptr<sqlite3, Closer> db_;
};

}  // namespace storage
