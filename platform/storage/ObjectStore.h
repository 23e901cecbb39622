#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Error.h"
#include "platform/storage/Database.h"
#include "platform/storage/StoredObject.h"

namespace storage {

// A file of objects in named collections (one per kind of record), each object a key and a value map
// kept as JSON. Every change is written to the file when it is made, as one SQLite transaction.
//
// Opening keeps whatever it cannot use, as StoreFile says. Not thread-safe: the owner uses it from one
// thread at a time.
class ObjectStore {
public:
    static constexpr std::string_view kErrorDomain = "ObjectStore";
    enum ErrorCode : int {
        // An object's value map was no map.
        notAMap = 2,
        // No new key could be made (the system gave no randomness).
        noKey = 3,
    };

    // Opens the store at `file`, creating it when nothing is there; errors of StoreFile when it can't.
    static std::variant<ObjectStore, core::Error> open(const std::filesystem::path& file);

    // Stores `object` in `collection`, replacing the object with the same key there. An object
    // without a key gets a new unique one first, written into `object`.
    std::optional<core::Error> addObject(std::string_view collection, StoredObject& object);
    // Removes the object with `key` from `collection`; no such object is no error.
    std::optional<core::Error> removeObject(std::string_view collection, std::string_view key);
    // Every object of `collection` in the order each key was first added. A row that no longer reads
    // as a value map (a file changed by hand) is left in the file and out of the list.
    std::variant<std::vector<StoredObject>, core::Error> objects(std::string_view collection) const;

private:
    explicit ObjectStore(Database db) : db_(std::move(db)) {}

    Database db_;
};

}  // namespace storage
