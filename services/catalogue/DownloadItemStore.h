#pragma once

#include <string>

class DownloadItem;

// Where download tasks keep their records as they go, so that they survive a restart: the download
// task store (DownloadTaskManager). A task knows its store only through this, so that the store may
// make tasks from its records.
class DownloadItemStore {
public:
    virtual ~DownloadItemStore() = default;
    // Records the task when nothing holds its URL yet.
    virtual void insertDownloadTask(const DownloadItem& item) = 0;
    // Writes the task over its record; nothing when it has none.
    virtual void updateDownloadTask(const DownloadItem& item) = 0;
    virtual void deleteDownloadTask(const std::string& url) = 0;
};
