#include "services/catalogue/CoreDataManager.h"

#include <array>
#include <set>
#include <string>
#include <utility>

#include "platform/core/Sandbox.h"
#include "platform/storage/StoreFile.h"

namespace {

// Every attribute column and its type. A column added here later reaches older files when they
// open (see addMissingColumns), so this list only ever grows.
constexpr std::array<std::pair<const char*, const char*>, 16> kColumns = {{
    {"itemId", "TEXT"},
    {"itemBundleIdentifier", "TEXT"},
    {"itemName", "TEXT"},
    {"itemIconUrl", "TEXT"},
    {"itemDownloadUrl", "TEXT"},
    {"itemVersionName", "TEXT"},
    {"itemVersionCode", "INTEGER"},
    {"itemFlowFlag", "INTEGER"},
    {"itemSaleStatus", "INTEGER"},
    {"itemMd5String", "TEXT"},
    {"itemDesc", "TEXT"},
    {"itemDownloadCreateDate", "REAL"},
    {"itemDownloadDestPath", "TEXT"},
    {"itemDownloadTempPath", "TEXT"},
    {"itemDownloadState", "INTEGER NOT NULL DEFAULT 0"},
    {"itemTotalSize", "REAL NOT NULL DEFAULT 0"},
}};

std::string columnDefinition(const std::pair<const char*, const char*>& column) {
    return std::string(column.first) + " " + column.second;
}

const storage::StoreSchema& schema() {
    static const storage::StoreSchema kSchema = [] {
        std::string create = std::string("CREATE TABLE ") + CoreDataManager::kTable + " (key INTEGER PRIMARY KEY";
        for (const auto& column : kColumns) create += ", " + columnDefinition(column);
        create += ")";
        // One record per URL: the lookup by enciphered URL is the store's every operation.
        const std::string index = std::string("CREATE UNIQUE INDEX DownloadItemEntity_by_url ON ") +
                                  CoreDataManager::kTable + " (itemDownloadUrl)";
        return storage::StoreSchema{0x564e444c /* "VNDL" */, 1, {create, index}};
    }();
    return kSchema;
}

// Gives a store made by an older build the columns added since, in one transaction.
void addMissingColumns(storage::Database& db) {
    auto result = db.query(std::string("PRAGMA table_info(") + CoreDataManager::kTable + ")");
    const auto* rows = std::get_if<std::vector<storage::SqlRow>>(&result);
    if (rows == nullptr) return;
    std::set<std::string> present;
    for (const auto& row : *rows) {
        if (row.size() > 1) {
            if (const auto* name = std::get_if<std::string>(&row[1])) present.insert(*name);
        }
    }
    std::vector<std::string> additions;
    for (const auto& column : kColumns) {
        if (!present.contains(column.first)) {
            additions.push_back(std::string("ALTER TABLE ") + CoreDataManager::kTable + " ADD COLUMN " +
                                columnDefinition(column));
        }
    }
    if (additions.empty() || db.execute("BEGIN IMMEDIATE")) return;
    for (const auto& sql : additions) {
        if (db.execute(sql)) {
            db.execute("ROLLBACK");
            return;
        }
    }
    db.execute("COMMIT");
}

// A download writes its record several times as it goes, while its file is written to the same disk.
// Synced, each commit would make the file system flush its journal, and the download's own writes
// wait for every flush. With a write-ahead log and normal syncing a commit survives the app's crash
// and waits for no disk; a system crash may take the last ones back, which costs little: a restored
// task takes its sizes and its finished state from the files (DownloadTaskManager::transferToItem).
void keepCommitsOffTheDisk(storage::Database& db) {
    db.execute("PRAGMA journal_mode = WAL");
    db.execute("PRAGMA synchronous = NORMAL");
}

}  // namespace

CoreDataManager& CoreDataManager::sharedInstance() {
    static CoreDataManager manager;
    return manager;
}

storage::Database* CoreDataManager::managedObjectContext() {
    std::call_once(opened_, [this] {
        auto opened = storage::StoreFile::open(core::Sandbox::documents() / "download.db", schema());
        if (auto* db = std::get_if<storage::Database>(&opened)) {
            addMissingColumns(*db);
            keepCommitsOffTheDisk(*db);
            store_ = std::move(*db);
        }
    });
    return store_ ? &*store_ : nullptr;
}
