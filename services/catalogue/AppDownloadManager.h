#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/NoDestructor.h"
#include "services/catalogue/CanUpdateAppInfo.h"
#include "services/catalogue/DownloadInfo.h"
#include "services/catalogue/DownloadItem.h"

// Posted after every state change and every progress tick of a managed task; the sender is the task.
inline constexpr const char* kDownloadManagerNotification = "DownloadManagerNotification";

// The app's downloads: queued, at most three running, paused (failed ones too) and finished tasks,
// each URL in at most one of the four maps. Restored from the download task store on first use:
// finished tasks stay finished, every other one comes back paused. Main thread only.
class AppDownloadManager {
public:
    // URL text to task.
    using TaskMap = std::map<std::string, std::shared_ptr<DownloadItem>>;

    static constexpr std::size_t kMaxRunning = 3;

    static AppDownloadManager& sharedInstance();

    // A new task, queued but not started; nothing when the URL is no http(s) URL, a path does not
    // lie inside Documents/"IPA", or the URL is waiting or running already, or finished (unless
    // `reStartFinished`). A finished (with the flag) or paused task of the URL is answered as it is.
    std::shared_ptr<DownloadItem> CreateDownloadTask(const DownloadInfo& info, bool reStartFinished);
    // A fresh task for continuing `item`: same URL, paths, sizes, app and state, resume allowed; not
    // queued and without callbacks. Nothing without a task, or when its URL is waiting, running or
    // finished.
    std::shared_ptr<DownloadItem> CreateDownloadTask(const std::shared_ptr<DownloadItem>& item) const;
    // Starts one waiting task when fewer than three run.
    void startDownload();
    // The start attempt: at most one waiting task starts, and only while fewer than three run.
    void startValidItem();
    // Hands the task's state changes and progress ticks to the manager, which moves the task between
    // its maps, starts waiting tasks and posts kDownloadManagerNotification.
    void registerDownloadItemCallback(DownloadItem& item);
    // Continues a paused or failed task from its partial file, as a new task in its place.
    void resumeDownload(const std::string& url);
    void pauseDownload(const std::string& url);
    void pauseAllDownloadTask();
    // Stops the task and forgets it: its record and partial file go too.
    void cancelDownload(const std::string& url);
    void cancelAllDownloadTask();
    // Forgets a finished task and removes its file and record.
    void removeDownloadedItem(const std::string& url);

    // Running, then waiting, then paused tasks, in one new map.
    TaskMap getDownloadingTask() const;
    const TaskMap& getFinishedTask() const { return finishedQueue_; }
    std::shared_ptr<DownloadItem> getDownloadItemByUrl(const std::string& url) const;
    bool isExistInDowningQueue(const std::string& url) const;
    bool isExistInFinshQueue(const std::string& url) const;
    // Puts the task in place of the running task of its URL; nothing when none runs.
    void insertDownloadingQueueItem(const std::shared_ptr<DownloadItem>& item);

    // The file's size in bytes, 0 when there is none (as DownloadItem's).
    std::int64_t fileSizeAtPath(const std::filesystem::path& path) const;

    // Room for the update check's answer; the manager itself neither fills nor reads it.
    std::vector<CanUpdateAppInfo>& CanUpdateApps() { return canUpdateApps_; }

    const TaskMap& downlodingQueue() const { return downlodingQueue_; }
    const TaskMap& waittingQueue() const { return waittingQueue_; }
    const TaskMap& pauseQueue() const { return pauseQueue_; }
    const TaskMap& finishedQueue() const { return finishedQueue_; }

    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };
    explicit AppDownloadManager(ConstructionKey);

private:
    AppDownloadManager(const AppDownloadManager&) = delete;
    AppDownloadManager& operator=(const AppDownloadManager&) = delete;

    void restore();
    void itemStateChanged(DownloadItem& item);
    // Puts the task into `map` and takes its URL out of the other three.
    void moveInto(TaskMap& map, std::shared_ptr<DownloadItem> item);
    // Takes the URL out of the waiting, running and paused maps.
    void eraseUnfinished(const std::string& url);

    TaskMap downlodingQueue_;
    TaskMap waittingQueue_;
    TaskMap pauseQueue_;
    TaskMap finishedQueue_;
    std::vector<CanUpdateAppInfo> canUpdateApps_;
    // While a task starts, and while all are paused or cancelled, state changes start nothing.
    bool holdStarts_ = false;
};
