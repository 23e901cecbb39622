/*
 * Keeps JSON value maps under string keys in named collections, all in one SQLite table of a file
 * opened through StoreFile with this file's schema. open hands the checked Database to the private
 * constructor. addObject inserts or replaces a row, removeObject deletes one, and objects reads a
 * collection back in rowid order. Database errors are passed back unchanged; only the two checks
 * in addObject make errors in ObjectStore's own domain.
 */
#include "platform/storage/ObjectStore.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/crypto/Uuid.h"
#include "platform/storage/StoreFile.h"

namespace storage {
namespace {

// Marks a file as one of our stores, so that another program's database is never taken for one.
const StoreSchema& schema() {
    // Built once on first use, so each call returns the same schema. The composite primary key on
    // (collection, key) is what the ON CONFLICT clause in addObject relies on.
    static const StoreSchema kSchema{
        0x564e4f53,  // "VNOS"
        1,
        {"CREATE TABLE objects (collection TEXT NOT NULL, key TEXT NOT NULL, info TEXT NOT NULL, "
         "PRIMARY KEY (collection, key))"},
    };
    return kSchema;
}

// The message goes under the "message" key of userInfo, as StoreFile's errors do.
core::Error storeError(ObjectStore::ErrorCode code, const char* message) {
    core::Error error{std::string(ObjectStore::kErrorDomain), code};
    error.userInfo["message"] = message;
    return error;
}

}  // namespace

// StoreFile::open may already have moved an unusable file aside and made a new store; any error it
// still returns is passed on as it is.
std::variant<ObjectStore, core::Error> ObjectStore::open(const std::filesystem::path& file) {
    auto opened = StoreFile::open(file, schema());
    if (auto* db = std::get_if<Database>(&opened)) return ObjectStore(std::move(*db));
    return std::get<core::Error>(std::move(opened));
}

// A value that is not a map is refused before anything is written. A generated key is put into
// `object` before the statement runs, so the caller sees it even when the write then fails.
std::optional<core::Error> ObjectStore::addObject(std::string_view collection, StoredObject& object) {
    if (!object.info.is_object()) return storeError(notAMap, "an object's value must be a map");
    if (object.key.empty()) {
        std::string key = crypto::Uuid::random();
        // An empty result from the generator is taken as no randomness.
        if (key.empty()) return storeError(noKey, "no key could be made");
        object.key = std::move(key);
    }
    // The map is kept as the text of core::description, which objects later reads back with
    // core::parseJson.
    const std::array<SqlValue, 3> parameters = {std::string(collection), object.key,
                                                core::description(object.info)};
    // An update in place keeps the row, and with it the object's place in the order of first adding.
    return db_.execute(
        "INSERT INTO objects (collection, key, info) VALUES (?, ?, ?) "
        "ON CONFLICT (collection, key) DO UPDATE SET info = excluded.info",
        parameters);
}

// A delete that matches no row changes nothing and does not fail.
std::optional<core::Error> ObjectStore::removeObject(std::string_view collection, std::string_view key) {
    const std::array<SqlValue, 2> parameters = {std::string(collection), std::string(key)};
    return db_.execute("DELETE FROM objects WHERE collection = ? AND key = ?", parameters);
}

std::variant<std::vector<StoredObject>, core::Error> ObjectStore::objects(std::string_view collection) const {
    const std::array<SqlValue, 1> parameters = {std::string(collection)};
    // Because addObject updates in place, a row keeps the rowid of its first insert: adding a,
    // then b, then a again still lists a before b.
    auto result = db_.query("SELECT key, info FROM objects WHERE collection = ? ORDER BY rowid", parameters);
    if (auto* error = std::get_if<core::Error>(&result)) return *std::move(error);
    std::vector<StoredObject> objects;
    for (const auto& row : std::get<std::vector<SqlRow>>(result)) {
        const auto* key = std::get_if<std::string>(&row[0]);
        const auto* text = std::get_if<std::string>(&row[1]);
        // Rows whose key or info is not text are skipped, as are rows below whose text is no JSON
        // map.
        if (key == nullptr || text == nullptr) continue;
        auto info = core::parseJson(*text);
        if (!info || !info->is_object()) continue;
        objects.push_back(StoredObject{*key, *std::move(info)});
    }
    return objects;
}

}  // namespace storage
