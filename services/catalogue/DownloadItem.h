#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Date.h"
#include "platform/core/Timer.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpRequestDelegate.h"
#include "services/catalogue/DownloadAppInfo.h"

class DownloadItemStore;

// The states of a download task, stored as their numbers.
enum DownloadState : std::int32_t {
    kDownloadNotStart = 0,
    kDownloadWait = 1,
    kDownloading = 2,
    kDownloadPaused = 3,
    kDownloadFailed = 4,
    kDownloadFinished = 5,
};

// One app package download: a resumable file download of its URL into its partial file, moved to
// its destination once whole, with a state, progress figures and the app's catalogue fields. Main
// thread only. A task runs one request in its life: a paused task is resumed as a new task (see
// AppDownloadManager). The task keeps its record in its store as it goes; a task given none keeps no
// record.
class DownloadItem : public net::HttpRequestDelegate, public std::enable_shared_from_this<DownloadItem> {
public:
    using Callback = std::function<void(DownloadItem&)>;

    // `url` is the task's key; both paths are absolute and already checked (IpaFolder).
    static std::shared_ptr<DownloadItem> create(std::string url, std::filesystem::path destination,
                                                std::filesystem::path temporary);

    const std::string& url() const { return url_; }
    const std::filesystem::path& destinationPath() const { return destination_; }
    const std::filesystem::path& temporaryPath() const { return temporary_; }
    void setAllowResume(bool allow) { allowResume_ = allow; }
    bool allowResume() const { return allowResume_; }

    // The store outlives the task (the download task store is never destroyed).
    void setStore(DownloadItemStore& store) { store_ = &store; }

    const DownloadAppInfo& appInfo() const { return appInfo_; }
    void setAppInfo(DownloadAppInfo info) { appInfo_ = std::move(info); }

    std::int32_t downloadState() const { return downloadState_; }
    // Sets the description every time; on a change of value, stores it and tells the state callback.
    void setDownloadState(std::int32_t state);
    const std::string& downloadStateDescription() const { return downloadStateDescription_; }
    // When the task was first stored; known only for a task restored from the store.
    const std::optional<core::Date>& downloadCreateDate() const { return downloadCreateDate_; }
    void setDownloadCreateDate(core::Date date) { downloadCreateDate_ = date; }

    double currentSize() const { return currentSize_; }
    void setCurrentSize(double bytes) { currentSize_ = bytes; }
    double totalSize() const { return totalSize_; }
    void setTotalSize(double bytes) { totalSize_ = bytes; }
    double downloadPercent() const { return downloadPercent_; }
    void setDownloadPercent(double fraction) { downloadPercent_ = fraction; }
    // The fraction done as the transfer reports it; the current size follows from the total.
    void setProgress(float fraction);

    void setStateChangedCallback(Callback callback) { stateChanged_ = std::move(callback); }
    void setProgressChangedCallback(Callback callback) { progressChanged_ = std::move(callback); }
    void notifyItemStateChanged();
    void notifyItemProgressChanged();

    // Starts the transfer (120-second time-out, continuing the partial file when resume is allowed)
    // and the 1-second progress tick; state 1. Once only: a task runs one request in its life.
    void startDownloadTask();
    // Stops the transfer without a callback, gives one last progress tick; state 3.
    void pauseDownloadTask();
    // Stops the transfer, then forgets the task: sizes 0, stored record and partial file removed, and
    // the file it put in place when its digest check had not passed yet; state 3, then 0.
    void cancelDownloadTask();
    // The progress tick: tells the progress callback and stores the task.
    void monitorDownloadProgress();

    // The display text of a state ("unknown" for a value that is no state).
    static std::string getDownloadStateDescriptionFromState(std::int32_t state);
    // The file's size in bytes, 0 when there is none.
    static std::int64_t fileSizeAtPath(const std::filesystem::path& path);
    // The id path of the store's file space (AppBriefInfo::getPath).
    static std::string getPath(std::int64_t appId);
    // The store platform's file for this app: host + "/appSpace/ios" + id path + id + ".json".
    std::string getDetailInfoPath() const;
    // No property list is kept for a package.
    std::optional<std::string> getPlistPath(bool file) const;

    // HttpRequestDelegate.
    void requestDidReceiveResponseHeaders(net::HttpRequest& request, const net::HttpHeaders& headers) override;
    void requestProgress(net::HttpRequest& request, double fraction) override;
    void requestFinished(net::HttpRequest& request) override;
    void requestFailed(net::HttpRequest& request) override;

    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };
    DownloadItem(ConstructionKey, std::string url, std::filesystem::path destination, std::filesystem::path temporary);
    // A task let go of stops its transfer and its tick.
    ~DownloadItem() override;

private:
    void stopProgressTimer();
    // Checks the finished file against the catalogue's digest off the main thread, reading it block by
    // block, then finishes.
    void verifyAndFinish(std::string expectedMd5);
    void finishVerified(bool matches);
    void finish();

    std::string url_;
    std::filesystem::path destination_;
    std::filesystem::path temporary_;
    bool allowResume_ = false;
    DownloadItemStore* store_ = nullptr;
    DownloadAppInfo appInfo_;
    std::int32_t downloadState_ = kDownloadNotStart;
    std::string downloadStateDescription_;
    std::optional<core::Date> downloadCreateDate_;
    double currentSize_ = 0;
    double totalSize_ = 0;
    double downloadPercent_ = 0;
    Callback stateChanged_;
    Callback progressChanged_;

    std::shared_ptr<net::HttpRequest> request_;
    std::shared_ptr<core::Timer> progressTimer_;
    // Counts the digest checks started; a check's answer counts only while no pause or cancel came.
    std::uint64_t verification_ = 0;
    // The transfer put the file in place, and no check has passed or refused it since.
    bool uncheckedFile_ = false;
};
