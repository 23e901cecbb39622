#include "platform/storage/ObjectStore.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Sandbox.h"
#include "platform/crypto/Uuid.h"

namespace storage {
namespace {

// Marks a file as one of our stores, so that another program's database is never taken for one.
constexpr std::int64_t kApplicationId = 0x564e4f53;  // "VNOS"
constexpr std::int64_t kSchemaVersion = 1;

struct OpenFailure {
    core::Error error;
    // The file is there but not a store we can use: moving it aside lets a new one take its place.
    bool replaceable = false;
};

core::Error storeError(ObjectStore::ErrorCode code, const char* message) {
    core::Error error{std::string(ObjectStore::kErrorDomain), code};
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

std::optional<core::Error> createSchema(Database& db) {
    // Pragmas take no parameters; these values are our own constants.
    const std::array<std::string, 5> statements = {
        "BEGIN IMMEDIATE",
        "CREATE TABLE objects (collection TEXT NOT NULL, key TEXT NOT NULL, info TEXT NOT NULL, "
        "PRIMARY KEY (collection, key))",
        "PRAGMA application_id = " + std::to_string(kApplicationId),
        "PRAGMA user_version = " + std::to_string(kSchemaVersion),
        "COMMIT",
    };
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
std::optional<OpenFailure> checkOrCreate(Database& db) {
    auto check = db.query("PRAGMA quick_check");
    if (auto* error = std::get_if<core::Error>(&check)) return OpenFailure{*error, Database::isDamage(*error)};
    const auto& rows = std::get<std::vector<SqlRow>>(check);
    const bool fine = rows.size() == 1 && rows[0].size() == 1 && rows[0][0] == SqlValue(std::string("ok"));
    if (!fine) return OpenFailure{storeError(ObjectStore::unusableFile, "the store file is damaged"), true};

    std::optional<core::Error> error;
    const auto applicationId = singleInteger(db, "PRAGMA application_id", error);
    const auto version = singleInteger(db, "PRAGMA user_version", error);
    const auto tables = singleInteger(db, "SELECT count(*) FROM sqlite_schema", error);
    if (error) return OpenFailure{*error, Database::isDamage(*error)};
    if (applicationId == kApplicationId && version == kSchemaVersion) return std::nullopt;
    if (applicationId == 0 && tables == 0) {
        if (auto failure = createSchema(db)) return OpenFailure{*failure, Database::isDamage(*failure)};
        return std::nullopt;
    }
    return OpenFailure{storeError(ObjectStore::unusableFile, "the file is not a store of this version"), true};
}

std::variant<Database, OpenFailure> openChecked(const std::filesystem::path& file) {
    auto opened = Database::open(file);
    if (auto* error = std::get_if<core::Error>(&opened)) {
        // Something that SQLite can't open stands where the file belongs (a folder, an unreadable file).
        std::error_code ec;
        return OpenFailure{*error, std::filesystem::symlink_status(file, ec).type() !=
                                       std::filesystem::file_type::not_found};
    }
    auto& db = std::get<Database>(opened);
    if (auto failure = checkOrCreate(db)) return *std::move(failure);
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

std::variant<ObjectStore, core::Error> ObjectStore::open(const std::filesystem::path& file) {
    auto first = openChecked(file);
    if (auto* db = std::get_if<Database>(&first)) return ObjectStore(std::move(*db));
    const auto& failure = std::get<OpenFailure>(first);
    if (!failure.replaceable) return failure.error;
    if (!moveAsideWithJournals(file)) {
        return storeError(unusableFile, "the damaged store file could not be moved aside");
    }
    auto second = openChecked(file);
    if (auto* db = std::get_if<Database>(&second)) return ObjectStore(std::move(*db));
    return std::get<OpenFailure>(second).error;
}

std::optional<core::Error> ObjectStore::addObject(std::string_view collection, StoredObject& object) {
    if (!object.info.is_object()) return storeError(notAMap, "an object's value must be a map");
    if (object.key.empty()) {
        std::string key = crypto::Uuid::random();
        if (key.empty()) return storeError(noKey, "no key could be made");
        object.key = std::move(key);
    }
    const std::array<SqlValue, 3> parameters = {std::string(collection), object.key,
                                                core::description(object.info)};
    // An update in place keeps the row, and with it the object's place in the order of first adding.
    return db_.execute(
        "INSERT INTO objects (collection, key, info) VALUES (?, ?, ?) "
        "ON CONFLICT (collection, key) DO UPDATE SET info = excluded.info",
        parameters);
}

std::optional<core::Error> ObjectStore::removeObject(std::string_view collection, std::string_view key) {
    const std::array<SqlValue, 2> parameters = {std::string(collection), std::string(key)};
    return db_.execute("DELETE FROM objects WHERE collection = ? AND key = ?", parameters);
}

std::variant<std::vector<StoredObject>, core::Error> ObjectStore::objects(std::string_view collection) const {
    const std::array<SqlValue, 1> parameters = {std::string(collection)};
    auto result = db_.query("SELECT key, info FROM objects WHERE collection = ? ORDER BY rowid", parameters);
    if (auto* error = std::get_if<core::Error>(&result)) return *std::move(error);
    std::vector<StoredObject> objects;
    for (const auto& row : std::get<std::vector<SqlRow>>(result)) {
        const auto* key = std::get_if<std::string>(&row[0]);
        const auto* text = std::get_if<std::string>(&row[1]);
        if (key == nullptr || text == nullptr) continue;
        auto info = core::parseJson(*text);
        if (!info || !info->is_object()) continue;
        objects.push_back(StoredObject{*key, *std::move(info)});
    }
    return objects;
}

}  // namespace storage
