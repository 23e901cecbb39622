/*
 * Wraps SQLite for the program: opening a file, running one SQL statement at a time with bound
 * parameters, and handing back rows or a core::Error. execute, query and forEachRow all go through
 * run, which finds the statement kept for the SQL text or prepares and keeps it, binds the values,
 * and steps through the rows into an optional visitor. StatementUse resets the statement and
 * clears its values on every way out of run, so a kept statement is idle and holds no values
 * between calls. Connection owns the kept statements and finalises them before it closes the file.
 */
#include "platform/storage/Database.h"

#include <sqlite3.h>

#include <map>

namespace storage {
namespace {

core::Error errorOf(int code, const char* message) {
    // Masking keeps SQLite's primary result code, which sits in the low byte of an extended one:
    // SQLITE_IOERR_READ (266) becomes 10, SQLITE_IOERR, so isDamage and callers compare with
    // primary codes only.
    core::Error error{std::string(Database::kErrorDomain), code & 0xff};
    // Without a message from the connection, SQLite's generic text for the code stands in.
    error.userInfo["message"] = message != nullptr ? message : sqlite3_errstr(code);
    return error;
}

struct Finalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's string need not outlive the
// call. Returns SQLite's result code for run to check.
int bind(sqlite3_stmt* statement, int index, const SqlValue& value) {
    return std::visit(
        [&](const auto& v) -> int {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                return sqlite3_bind_null(statement, index);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return sqlite3_bind_int64(statement, index, v);
            } else if constexpr (std::is_same_v<T, double>) {
                return sqlite3_bind_double(statement, index, v);
            } else {
                return sqlite3_bind_text64(statement, index, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            }
        },
        value);
}

using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

// A statement from the moment its values are bound until its last row: afterwards it is reset and its
// values dropped, so that a kept statement holds no lock and no copy of a value between calls.
class StatementUse {
public:
    // own_ is declared before statement_ and is therefore set first, so statement_ can choose the
    // owned statement over the kept one.
    StatementUse(sqlite3_stmt* kept, Statement own) : own_(std::move(own)), statement_(own_ ? own_.get() : kept) {}
    // Runs on every return from run, error returns included, so no kept statement is left mid-step
    // holding a read lock.
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return statement_; }

private:
    Statement own_;  // set only when the kept statement is running already (a statement run from a row visitor)
    sqlite3_stmt* statement_;
};

std::variant<Statement, core::Error> prepare(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int code = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, &tail);
    // Wrapped before the check, so a statement is finalised even when preparing fails.
    Statement statement(raw);
    if (code != SQLITE_OK) return errorOf(code, sqlite3_errmsg(db));
    // One statement per call: a second one after it would run unseen.
    const std::string_view rest = sql.substr(static_cast<std::size_t>(tail - sql.data()));
    // The statement is null when the text holds only whitespace or comments. "SELECT 1; SELECT 2"
    // leaves " SELECT 2" and fails, while "SELECT 1; " passes.
    if (statement == nullptr || rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
        return errorOf(SQLITE_MISUSE, "exactly one SQL statement is expected");
    }
    return statement;
}

}  // namespace

int SqlColumns::count() const { return sqlite3_column_count(statement_); }

SqlValue SqlColumns::value(int index) const {
    switch (sqlite3_column_type(statement_, index)) {
        case SQLITE_INTEGER:
            return static_cast<std::int64_t>(sqlite3_column_int64(statement_, index));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement_, index);
        case SQLITE_NULL:
            return nullptr;
        default:
            // Only text and blob columns reach here, and text() returns a value for both, so the
            // dereference holds.
            return std::string(*text(index));
    }
}

std::optional<std::string_view> SqlColumns::text(int index) const {
    const int type = sqlite3_column_type(statement_, index);
    if (type != SQLITE_TEXT && type != SQLITE_BLOB) return std::nullopt;
    // Text and blobs alike: the bytes as they are, NULs included.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, index));
    const int size = sqlite3_column_bytes(statement_, index);
    return bytes != nullptr ? std::string_view(bytes, static_cast<std::size_t>(size)) : std::string_view();
}

std::optional<std::int64_t> SqlColumns::integer(int index) const {
    if (sqlite3_column_type(statement_, index) != SQLITE_INTEGER) return std::nullopt;
    return static_cast<std::int64_t>(sqlite3_column_int64(statement_, index));
}

struct Database::Connection {
    sqlite3* db = nullptr;
    // By SQL text; std::less<> finds a text given as a view without copying it.
    std::map<std::string, Statement, std::less<>> statements;

    ~Connection() {
        // Finalising first lets sqlite3_close_v2 close at once instead of leaving the connection
        // open until its statements are gone.
        statements.clear();
        sqlite3_close_v2(db);
    }
};

Database::Database(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}
Database::~Database() = default;
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;

std::variant<Database, core::Error> Database::open(const std::filesystem::path& file) {
    auto connection = std::make_unique<Connection>();
    const int code = sqlite3_open_v2(file.c_str(), &connection->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle can be null when SQLite could not allocate it. A handle it did allocate is closed
    // by ~Connection.
    if (code != SQLITE_OK) return errorOf(code, connection->db != nullptr ? sqlite3_errmsg(connection->db) : nullptr);
    return Database(std::move(connection));
}

std::optional<core::Error> Database::execute(std::string_view sql, std::span<const SqlValue> parameters) {
    return run(sql, parameters, nullptr);
}

std::variant<std::vector<SqlRow>, core::Error> Database::query(std::string_view sql,
                                                               std::span<const SqlValue> parameters) const {
    std::vector<SqlRow> rows;
    // Each value is copied out, because what SqlColumns hands out is valid only during the visit.
    const RowVisitor keep = [&rows](const SqlColumns& columns) {
        SqlRow& row = rows.emplace_back();
        row.reserve(static_cast<std::size_t>(columns.count()));
        for (int i = 0; i < columns.count(); ++i) row.push_back(columns.value(i));
    };
    if (auto error = run(sql, parameters, &keep)) return *std::move(error);
    return rows;
}

std::optional<core::Error> Database::forEachRow(std::string_view sql, std::span<const SqlValue> parameters,
                                                const RowVisitor& eachRow) const {
    return run(sql, parameters, &eachRow);
}

bool Database::isDamage(const core::Error& error) {
    return error.domain == kErrorDomain && (error.code == SQLITE_CORRUPT || error.code == SQLITE_NOTADB);
}

std::optional<core::Error> Database::run(std::string_view sql, std::span<const SqlValue> parameters,
                                         const RowVisitor* eachRow) const {
    auto kept = connection_->statements.find(sql);
    if (kept == connection_->statements.end()) {
        auto prepared = prepare(connection_->db, sql);
        if (auto* error = std::get_if<core::Error>(&prepared)) return *std::move(error);
        // A text that failed to prepare is never kept, so the next call with it prepares it again.
        kept = connection_->statements.emplace(std::string(sql), std::get<Statement>(std::move(prepared))).first;
    }
    Statement own;
    // Busy means a row visitor is running this same SQL. Reusing the statement would reset the
    // outer loop, so a fresh statement is used and finalised afterwards rather than kept.
    if (sqlite3_stmt_busy(kept->second.get())) {
        auto prepared = prepare(connection_->db, sql);
        if (auto* error = std::get_if<core::Error>(&prepared)) return *std::move(error);
        own = std::get<Statement>(std::move(prepared));
    }
    const StatementUse statement(kept->second.get(), std::move(own));
    // A count mismatch is an error instead of leaving parameters NULL: "a = ? AND b = ?" with one
    // value returns SQLITE_RANGE.
    if (static_cast<int>(parameters.size()) != sqlite3_bind_parameter_count(statement.get())) {
        return errorOf(SQLITE_RANGE, "the parameters do not match the statement");
    }
    int code = SQLITE_OK;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // SQLite numbers parameters from 1.
        code = bind(statement.get(), static_cast<int>(i) + 1, parameters[i]);
        if (code != SQLITE_OK) return lastError(code);
    }
    // One SqlColumns serves every row, since each step moves the same statement to its next row.
    const SqlColumns columns(statement.get());
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (eachRow != nullptr) (*eachRow)(columns);
    }
    // Any other code, SQLITE_BUSY or SQLITE_CONSTRAINT say, fails the call after the earlier rows
    // were visited. The error is built before StatementUse resets the statement.
    if (code != SQLITE_DONE) return lastError(code);
    return std::nullopt;
}

// Reads the connection's message for the most recent failing call, so it must come before anything
// else runs on the connection.
core::Error Database::lastError(int code) const { return errorOf(code, sqlite3_errmsg(connection_->db)); }

}  // namespace storage
