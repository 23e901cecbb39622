#include "platform/storage/StoreFile.h"

#include <optional>

#include "platform/core/Sandbox.h"

namespace storage {
namespace {

struct OpenFailure {
    core::Error error;
    // The file is there but not a store we can use: moving it aside lets a new one take its place.
    bool replaceable = false;
};

core::Error unusable(const char* message) {
    core::Error error{std::string(StoreFile::kErrorDomain), StoreFile::unusableFile};
    error.userInfo["message"] = message;
    return error;
}

std::optional<std::int64_t> singleInteger(const Database& db, std::string_view sql, std::optional<core::Error>& error) {
    auto result = db.query(sql);
    if (auto* failure = std::get_if<core::Error>(&result)) {
        error = *failure;
        return std::nullopt;
    }
    const auto& rows = std::get<std::vector<SqlRow>>(result);
    if (rows.size() != 1 || rows[0].size() != 1 || !std::holds_alternative<std::int64_t>(rows[0][0])) {
        return std::nullopt;
    }
    return std::get<std::int64_t>(rows[0][0]);
}

std::optional<core::Error> createSchema(Database& db, const StoreSchema& schema) {
    // Pragmas take no parameters; these values are the store's own constants.
    std::vector<std::string> statements = {"BEGIN IMMEDIATE"};
    statements.insert(statements.end(), schema.createStatements.begin(), schema.createStatements.end());
    statements.push_back("PRAGMA application_id = " + std::to_string(schema.applicationId));
    statements.push_back("PRAGMA user_version = " + std::to_string(schema.version));
    statements.push_back("COMMIT");
    for (const auto& sql : statements) {
        if (auto error = db.execute(sql)) {
            db.execute("ROLLBACK");
            return error;
        }
    }
    return std::nullopt;
}

// Checks the whole file before anything is read from it, so damage found here moves it aside once
// rather than failing every later read.
std::optional<OpenFailure> checkOrCreate(Database& db, const StoreSchema& schema) {
    auto check = db.query("PRAGMA quick_check");
    if (auto* error = std::get_if<core::Error>(&check)) return OpenFailure{*error, Database::isDamage(*error)};
    const auto& rows = std::get<std::vector<SqlRow>>(check);
    const bool fine = rows.size() == 1 && rows[0].size() == 1 && rows[0][0] == SqlValue(std::string("ok"));
    if (!fine) return OpenFailure{unusable("the store file is damaged"), true};

    std::optional<core::Error> error;
    const auto applicationId = singleInteger(db, "PRAGMA application_id", error);
    const auto version = singleInteger(db, "PRAGMA user_version", error);
    const auto tables = singleInteger(db, "SELECT count(*) FROM sqlite_schema", error);
    if (error) return OpenFailure{*error, Database::isDamage(*error)};
    if (applicationId == schema.applicationId && version == schema.version) return std::nullopt;
    if (applicationId == 0 && tables == 0) {
        if (auto failure = createSchema(db, schema)) return OpenFailure{*failure, Database::isDamage(*failure)};
        return std::nullopt;
    }
    return OpenFailure{unusable("the file is not a store of this kind and version"), true};
}

std::variant<Database, OpenFailure> openChecked(const std::filesystem::path& file, const StoreSchema& schema) {
    auto opened = Database::open(file);
    if (auto* error = std::get_if<core::Error>(&opened)) {
        // Something that SQLite can't open stands where the file belongs (a folder, an unreadable file).
        std::error_code ec;
        return OpenFailure{*error, std::filesystem::symlink_status(file, ec).type() !=
                                       std::filesystem::file_type::not_found};
    }
    auto& db = std::get<Database>(opened);
    if (auto failure = checkOrCreate(db, schema)) return *std::move(failure);
    return std::move(db);
}

bool moveAsideWithJournals(const std::filesystem::path& file) {
    bool moved = core::Sandbox::moveAside(file);
    // A journal left beside a damaged file belongs to it; kept beside the new file it would be
    // played into it.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::path companion = file;
        companion += suffix;
        moved = core::Sandbox::moveAside(companion) && moved;
    }
    return moved;
}

}  // namespace

std::variant<Database, core::Error> StoreFile::open(const std::filesystem::path& file, const StoreSchema& schema) {
    auto first = openChecked(file, schema);
    if (auto* db = std::get_if<Database>(&first)) return std::move(*db);
    const auto& failure = std::get<OpenFailure>(first);
    if (!failure.replaceable) return failure.error;
    if (!moveAsideWithJournals(file)) return unusable("the damaged store file could not be moved aside");
    auto second = openChecked(file, schema);
    if (auto* db = std::get_if<Database>(&second)) return std::move(*db);
    return std::get<OpenFailure>(second).error;
}

}  // namespace storage
