#include "platform/storage/Database.h"

#include <sqlite3.h>

namespace storage {
namespace {

core::Error errorOf(int code, const char* message) {
    core::Error error{std::string(Database::kErrorDomain), code & 0xff};
    error.userInfo["message"] = message != nullptr ? message : sqlite3_errstr(code);
    return error;
}

struct Finalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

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

SqlValue column(sqlite3_stmt* statement, int index) {
    switch (sqlite3_column_type(statement, index)) {
        case SQLITE_INTEGER:
            return static_cast<std::int64_t>(sqlite3_column_int64(statement, index));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, index);
        case SQLITE_NULL:
            return nullptr;
        default: {
            // Text and blobs alike: the bytes as they are, NULs included.
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, index));
            const int size = sqlite3_column_bytes(statement, index);
            return bytes != nullptr ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
        }
    }
}

}  // namespace

void Database::Closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

std::variant<Database, core::Error> Database::open(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, Closer> db(raw);
    if (code != SQLITE_OK) return errorOf(code, raw != nullptr ? sqlite3_errmsg(raw) : nullptr);
    return Database(std::move(db));
}

std::optional<core::Error> Database::execute(std::string_view sql, std::span<const SqlValue> parameters) {
    return run(sql, parameters, nullptr);
}

std::variant<std::vector<SqlRow>, core::Error> Database::query(std::string_view sql,
                                                               std::span<const SqlValue> parameters) const {
    std::vector<SqlRow> rows;
    if (auto error = run(sql, parameters, &rows)) return *std::move(error);
    return rows;
}

bool Database::isDamage(const core::Error& error) {
    return error.domain == kErrorDomain && (error.code == SQLITE_CORRUPT || error.code == SQLITE_NOTADB);
}

std::optional<core::Error> Database::run(std::string_view sql, std::span<const SqlValue> parameters,
                                         std::vector<SqlRow>* rows) const {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int code = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &raw, &tail);
    std::unique_ptr<sqlite3_stmt, Finalizer> statement(raw);
    if (code != SQLITE_OK) return lastError(code);
    // One statement per call: a second one after it would run unseen.
    const std::string_view rest = sql.substr(static_cast<std::size_t>(tail - sql.data()));
    if (statement == nullptr || rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
        return errorOf(SQLITE_MISUSE, "exactly one SQL statement is expected");
    }
    if (static_cast<int>(parameters.size()) != sqlite3_bind_parameter_count(statement.get())) {
        return errorOf(SQLITE_RANGE, "the parameters do not match the statement");
    }
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        code = bind(statement.get(), static_cast<int>(i) + 1, parameters[i]);
        if (code != SQLITE_OK) return lastError(code);
    }
    const int columns = sqlite3_column_count(statement.get());
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (rows == nullptr) continue;
        SqlRow& row = rows->emplace_back();
        row.reserve(static_cast<std::size_t>(columns));
        for (int i = 0; i < columns; ++i) row.push_back(column(statement.get(), i));
    }
    if (code != SQLITE_DONE) return lastError(code);
    return std::nullopt;
}

core::Error Database::lastError(int code) const { return errorOf(code, sqlite3_errmsg(db_.get())); }

}  // namespace storage
