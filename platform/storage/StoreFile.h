#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Error.h"
#include "platform/storage/Database.h"

namespace storage {

// What marks a database file as one kind of store: SQLite's application id and schema version, and
// the statements that make the store's tables in an empty file.
struct StoreSchema {
    std::int64_t applicationId = 0;
    std::int64_t version = 0;
    std::vector<std::string> createStatements;
};

// Opens the file of a store, creating the schema in a new or empty file.
//
// Opening keeps whatever it cannot use: a damaged file, a file that is no database, another program's
// (or another version's) database or a folder where the file belongs is moved aside as
// "<name>.damaged" (with its journal files) and a new, empty store is made in its place.
class StoreFile {
public:
    static constexpr std::string_view kErrorDomain = "StoreFile";
    enum ErrorCode : int {
        // The file could not be made into a store, not even after moving it aside.
        unusableFile = 1,
    };

    static std::variant<Database, core::Error> open(const std::filesystem::path& file, const StoreSchema& schema);
};

}  // namespace storage
