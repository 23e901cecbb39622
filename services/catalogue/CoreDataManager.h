#pragma once

#include <mutex>
#include <optional>

#include "platform/storage/Database.h"

// Opens the download task store, Documents/"download.db", once per process. A store file that is
// damaged or not ours is kept beside it (".damaged") and a new one takes its place; a store of this
// kind that lacks columns added since is given them, its records kept. Commits go to a write-ahead
// log beside it and do not wait for the disk (see keepCommitsOffTheDisk).
//
// Only the download task store's queue uses it (DownloadTaskManager).
class CoreDataManager {
public:
    static CoreDataManager& sharedInstance();

    // The table of the records.
    static constexpr const char* kTable = "DownloadItemEntity";

    // The open store, opened on first use; nullptr when the file can't be opened at all.
    storage::Database* managedObjectContext();

private:
    CoreDataManager() = default;

    std::once_flag opened_;
    std::optional<storage::Database> store_;
};
