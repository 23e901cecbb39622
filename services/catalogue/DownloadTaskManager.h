#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/DispatchQueue.h"
#include "services/catalogue/DownloadItem.h"
#include "services/catalogue/DownloadItemEntity.h"
#include "services/catalogue/DownloadItemStore.h"

// The download task store: one record per download task, so that tasks survive a restart. A record
// is found by its task's URL text, enciphered (DesEncrypt); paths are kept relative to Documents.
//
// Every store operation runs on one serial queue, in the order the calls came: writes return at
// once, reads wait for their answer (and so for every write asked before them). Records are made
// from tasks on the caller's thread, so the queue never touches a task. Each change is one SQL
// statement with bound parameters, so one transaction. Store errors are dropped: a failed read
// finds nothing, a failed write changes nothing.
class DownloadTaskManager : public DownloadItemStore {
public:
    static DownloadTaskManager& sharedInstance();

    std::optional<DownloadItemEntity> queryEntityByUrl(const std::string& url);
    bool isExistDownloadTask(const std::string& url);
    // A new task per record, oldest first. Main thread: the tasks are main-thread objects. Records
    // without a URL, or whose paths do not lie inside Documents/"IPA", give no task.
    std::vector<std::shared_ptr<DownloadItem>> getAllDownloadTask();

    // Stores the task when no record holds its URL yet, dated now.
    void insertDownloadTask(const DownloadItem& item) override;
    // Writes the task over its record; nothing when it has none.
    void updateDownloadTask(const DownloadItem& item) override;
    void deleteDownloadTask(const std::string& url) override;

    // The record of a task (without its creation date, which only the insertion sets).
    static void transfer(const DownloadItem& item, DownloadItemEntity& entity);
    // A task for the record, or nothing (see getAllDownloadTask). Its sizes and state come from
    // the files: a finished file of at least a byte makes it finished, unless the record names a
    // digest and does not say the file was found to match it. The task keeps its record here. its record here.
    static std::shared_ptr<DownloadItem> transferToItem(const DownloadItemEntity& entity);
    // The file's size in bytes, 0 when there is none (as DownloadItem's).
    static std::int64_t fileSizeAtPath(const std::filesystem::path& path);

private:
    DownloadTaskManager();

    // Runs `work` on the queue and waits for it.
    template <typename Work>
    auto sync(Work work);

    std::shared_ptr<core::DispatchQueue> queue_;
};
