/*
 * Keeps each download task in one of four URL-keyed maps (waiting, running, paused, finished) and
 * moves tasks between them with moveInto. New tasks are checked, queued and given callbacks that
 * route their state changes to itemStateChanged. That method files a paused, failed or finished
 * task in its map, makes a start attempt and posts the notification. startValidItem starts waiting
 * tasks one at a time, up to kMaxRunning, and StartsHeld suppresses start attempts while a start,
 * a bulk pause or a bulk cancel is under way. Resuming replaces a paused task with a fresh copy in
 * the waiting map.
 */
#include "services/catalogue/AppDownloadManager.h"

#include <system_error>

#include "platform/core/NotificationCenter.h"
#include "platform/net/Url.h"
#include "services/catalogue/DownloadTaskManager.h"
#include "services/catalogue/IpaFolder.h"

namespace {

bool holds(const AppDownloadManager::TaskMap& map, const std::string& url) { return map.contains(url); }

std::shared_ptr<DownloadItem> find(const AppDownloadManager::TaskMap& map, const std::string& url) {
    const auto it = map.find(url);
    return it == map.end() ? nullptr : it->second;
}

// A snapshot of the map's tasks, so callers can move tasks out of the map while they walk it.
std::vector<std::shared_ptr<DownloadItem>> tasksOf(const AppDownloadManager::TaskMap& map) {
    std::vector<std::shared_ptr<DownloadItem>> tasks;
    for (const auto& [url, item] : map) tasks.push_back(item);
    return tasks;
}

// Only the http and https schemes pass; text that does not parse, or has any other scheme, is
// refused.
bool isDownloadUrl(const std::string& text) {
    const auto url = net::Url::parse(text);
    return url && (url->scheme() == "http" || url->scheme() == "https");
}

// Holds start attempts back for as long as it lives.
class StartsHeld {
public:
    // The earlier value is kept and put back, so a hold taken inside another hold does not end the
    // outer one early.
    explicit StartsHeld(bool& held) : held_(held), before_(held) { held_ = true; }
    ~StartsHeld() { held_ = before_; }
    StartsHeld(const StartsHeld&) = delete;
    StartsHeld& operator=(const StartsHeld&) = delete;

private:
    bool& held_;
    bool before_;
};

}  // namespace

// Never destroyed: its tasks' transfers and timers must not end before the platform's do.
AppDownloadManager& AppDownloadManager::sharedInstance() {
    static core::NoDestructor<AppDownloadManager> manager{ConstructionKey{}};
    return *manager;
}

AppDownloadManager::AppDownloadManager(ConstructionKey) { restore(); }

// Restored tasks get no callbacks, so restoring posts nothing.
void AppDownloadManager::restore() {
    for (auto& item : DownloadTaskManager::sharedInstance().getAllDownloadTask()) {
        const std::string url = item->url();
        if (item->downloadState() == kDownloadFinished) {
            // try_emplace keeps the first task of a URL if the store lists that URL twice.
            finishedQueue_.try_emplace(url, std::move(item));
        } else {
            item->setDownloadState(kDownloadPaused);
            pauseQueue_.try_emplace(url, std::move(item));
        }
    }
}

std::shared_ptr<DownloadItem> AppDownloadManager::CreateDownloadTask(const DownloadInfo& info, bool reStartFinished) {
    if (!info.itemDownloadUrl || !isDownloadUrl(*info.itemDownloadUrl)) return nullptr;
    const std::string& url = *info.itemDownloadUrl;
    if (isExistInDowningQueue(url)) return nullptr;
    if (holds(finishedQueue_, url)) return reStartFinished ? find(finishedQueue_, url) : nullptr;
    if (auto paused = find(pauseQueue_, url)) return paused;

    // The paths come from the catalogue server: refused before a folder is made or a byte written.
    const auto destination = IpaFolder::resolve(info.itemRelativeDownloadDestPath.value_or(""));
    const auto temporary = IpaFolder::resolve(info.itemRelativeDownloadTempPath.value_or(""));
    if (!destination || !temporary) return nullptr;

    auto item = DownloadItem::create(url, *destination, *temporary);
    item->setStore(DownloadTaskManager::sharedInstance());
    item->setAppInfo(info);
    // Only a positive size from the catalogue is set; an absent or zero size leaves the task's own
    // size.
    if (info.itemTotalSize && *info.itemTotalSize > 0) item->setTotalSize(*info.itemTotalSize);
    std::error_code ec;
    if (!std::filesystem::exists(*temporary, ec)) std::filesystem::create_directories(temporary->parent_path(), ec);
    item->setAllowResume(true);
    // Queued, given its callbacks and recorded in the store, but not started: a later start
    // attempt picks it up.
    moveInto(waittingQueue_, item);
    registerDownloadItemCallback(*item);
    DownloadTaskManager::sharedInstance().insertDownloadTask(*item);
    return item;
}

void AppDownloadManager::startDownload() { startValidItem(); }

// The task's own state change while it starts makes no start attempt of its own, so one attempt
// starts one task, and the others follow one per later state change.
void AppDownloadManager::startValidItem() {
    if (holdStarts_ || downlodingQueue_.size() >= kMaxRunning || waittingQueue_.empty()) return;
    // The map is ordered by URL text, so the waiting task with the smallest URL starts first, not
    // the oldest one.
    auto item = waittingQueue_.begin()->second;
    // Counted as running before it starts, so no nested attempt can go past kMaxRunning.
    moveInto(downlodingQueue_, item);
    const StartsHeld held(holdStarts_);
    item->startDownloadTask();
}

void AppDownloadManager::resumeDownload(const std::string& url) {
    const auto paused = find(pauseQueue_, url);
    if (!paused) return;
    // A paused URL is neither waiting, running nor finished, so the copy is made; moving the copy
    // into the waiting map drops the old paused entry.
    auto copy = CreateDownloadTask(paused);
    if (!copy) return;
    moveInto(waittingQueue_, copy);
    registerDownloadItemCallback(*copy);
    // The copy carried over the old task's state; setting it to waiting matches the map it is now
    // in.
    copy->setDownloadState(kDownloadWait);
    startValidItem();
}

void AppDownloadManager::pauseDownload(const std::string& url) {
    for (TaskMap* map : {&waittingQueue_, &downlodingQueue_}) {
        if (auto item = find(*map, url)) {
            item->pauseDownloadTask();
            moveInto(pauseQueue_, item);
        }
    }
    // A running slot may have been freed, so one waiting task can take it.
    startValidItem();
}

void AppDownloadManager::pauseAllDownloadTask() {
    // Held so that pausing a running task does not start a waiting one that is about to be paused
    // too.
    const StartsHeld held(holdStarts_);
    for (TaskMap* map : {&waittingQueue_, &downlodingQueue_}) {
        for (const auto& item : tasksOf(*map)) {
            item->pauseDownloadTask();
            moveInto(pauseQueue_, item);
        }
    }
}

void AppDownloadManager::cancelDownload(const std::string& url) {
    std::shared_ptr<DownloadItem> item;
    for (TaskMap* map : {&waittingQueue_, &downlodingQueue_, &pauseQueue_}) {
        if ((item = find(*map, url))) break;
    }
    if (!item) return;
    item->cancelDownloadTask();
    eraseUnfinished(url);
}

void AppDownloadManager::cancelAllDownloadTask() {
    // Held so that no task starts between the cancellations.
    const StartsHeld held(holdStarts_);
    for (TaskMap* map : {&waittingQueue_, &downlodingQueue_, &pauseQueue_}) {
        // tasksOf takes a snapshot because eraseUnfinished removes entries from the map being
        // walked.
        for (const auto& item : tasksOf(*map)) {
            item->cancelDownloadTask();
            eraseUnfinished(item->url());
        }
    }
}

void AppDownloadManager::removeDownloadedItem(const std::string& url) {
    const auto item = find(finishedQueue_, url);
    if (!item) return;
    std::error_code ec;
    // A finished task loses its final file; any other task in this map loses its partial file. A
    // failure to remove is ignored.
    std::filesystem::remove(item->downloadState() == kDownloadFinished ? item->destinationPath() : item->temporaryPath(),
                            ec);
    DownloadTaskManager::sharedInstance().deleteDownloadTask(url);
    finishedQueue_.erase(url);
}

AppDownloadManager::TaskMap AppDownloadManager::getDownloadingTask() const {
    TaskMap all = downlodingQueue_;
    for (const TaskMap* map : {&waittingQueue_, &pauseQueue_}) {
        // insert_or_assign lets a waiting or paused entry replace an entry of the same URL from an
        // earlier map; the result is ordered by URL, not by state.
        for (const auto& [url, item] : *map) all.insert_or_assign(url, item);
    }
    return all;
}

std::shared_ptr<DownloadItem> AppDownloadManager::getDownloadItemByUrl(const std::string& url) const {
    for (const TaskMap* map : {&downlodingQueue_, &waittingQueue_, &finishedQueue_, &pauseQueue_}) {
        if (auto item = find(*map, url)) return item;
    }
    return nullptr;
}

bool AppDownloadManager::isExistInDowningQueue(const std::string& url) const {
    return holds(downlodingQueue_, url) || holds(waittingQueue_, url);
}

bool AppDownloadManager::isExistInFinshQueue(const std::string& url) const { return holds(finishedQueue_, url); }

void AppDownloadManager::insertDownloadingQueueItem(const std::shared_ptr<DownloadItem>& item) {
    if (!item) return;
    // Only an existing running entry is replaced; the task gets no callbacks, and no other map
    // changes.
    if (const auto it = downlodingQueue_.find(item->url()); it != downlodingQueue_.end()) it->second = item;
}

void AppDownloadManager::registerDownloadItemCallback(DownloadItem& item) {
    // Capturing this holds up because the shared instance is never destroyed.
    item.setStateChangedCallback([this](DownloadItem& changed) { itemStateChanged(changed); });
    item.setProgressChangedCallback([](DownloadItem& ticked) {
        core::NotificationCenter::defaultCenter().post(kDownloadManagerNotification, &ticked);
    });
}

void AppDownloadManager::itemStateChanged(DownloadItem& item) {
    const std::int32_t state = item.downloadState();
    // Any other state leaves the task in its map.
    if (state == kDownloadPaused || state == kDownloadFailed) moveInto(pauseQueue_, item.shared_from_this());
    if (state == kDownloadFinished) moveInto(finishedQueue_, item.shared_from_this());
    // Fills a slot the change may have freed, unless starts are held.
    startValidItem();
    core::NotificationCenter::defaultCenter().post(kDownloadManagerNotification, &item);
}

std::shared_ptr<DownloadItem> AppDownloadManager::CreateDownloadTask(const std::shared_ptr<DownloadItem>& item) const {
    if (!item) return nullptr;
    const std::string& url = item->url();
    if (isExistInDowningQueue(url) || holds(finishedQueue_, url)) return nullptr;
    auto copy = DownloadItem::create(url, item->destinationPath(), item->temporaryPath());
    copy->setStore(DownloadTaskManager::sharedInstance());
    copy->setCurrentSize(item->currentSize());
    copy->setTotalSize(item->totalSize());
    copy->setAppInfo(item->appInfo());
    copy->setDownloadState(item->downloadState());
    copy->setAllowResume(true);
    return copy;
}

void AppDownloadManager::moveInto(TaskMap& map, std::shared_ptr<DownloadItem> item) {
    const std::string url = item->url();
    // try_emplace leaves an entry already in `map` for the URL as it is; the URL is copied first
    // because `item` is moved.
    map.try_emplace(url, std::move(item));
    for (TaskMap* other : {&downlodingQueue_, &waittingQueue_, &pauseQueue_, &finishedQueue_}) {
        if (other != &map) other->erase(url);
    }
}

void AppDownloadManager::eraseUnfinished(const std::string& url) {
    for (TaskMap* map : {&waittingQueue_, &downlodingQueue_, &pauseQueue_}) map->erase(url);
}

std::int64_t AppDownloadManager::fileSizeAtPath(const std::filesystem::path& path) const {
    return DownloadItem::fileSizeAtPath(path);
}
