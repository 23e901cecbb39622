#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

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
    // Starts one waiting task when fewer than three run.
    void startDownload();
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

    const TaskMap& downlodingQueue() const { return downlodingQueue_; }
    const TaskMap& waittingQueue() const { return waittingQueue_; }
    const TaskMap& pauseQueue() const { return pauseQueue_; }
    const TaskMap& finishedQueue() const { return finishedQueue_; }

private:
    AppDownloadManager();
    AppDownloadManager(const AppDownloadManager&) = delete;
    AppDownloadManager& operator=(const AppDownloadManager&) = delete;

    void restore();
    // The start attempt: at most one waiting task starts, and only while fewer than three run.
    void startValidItem();
    void registerDownloadItemCallback(DownloadItem& item);
    void itemStateChanged(DownloadItem& item);
    // A fresh task for continuing `item`: same URL, paths, sizes, app and state; not queued.
    std::shared_ptr<DownloadItem> copyForResuming(const DownloadItem& item) const;
    // Puts the task into `map` and takes its URL out of the other three.
    void moveInto(TaskMap& map, std::shared_ptr<DownloadItem> item);
    // Takes the URL out of the waiting, running and paused maps.
    void eraseUnfinished(const std::string& url);

    TaskMap downlodingQueue_;
    TaskMap waittingQueue_;
    TaskMap pauseQueue_;
    TaskMap finishedQueue_;
    // While a task starts, and while all are paused or cancelled, state changes start nothing.
    bool holdStarts_ = false;
};
