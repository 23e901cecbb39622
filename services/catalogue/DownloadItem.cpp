#include "services/catalogue/DownloadItem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <span>
#include <system_error>
#include <vector>

#include "platform/core/DispatchQueue.h"
#include "platform/core/Localization.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Text.h"
#include "platform/core/Value.h"
#include "platform/crypto/Hex.h"
#include "platform/crypto/Md5.h"
#include "platform/net/Url.h"
#include "services/catalogue/AppBriefInfo.h"
#include "services/catalogue/DownloadItemStore.h"
#include "services/catalogue/StorePlatformHost.h"

namespace {

constexpr double kTimeOutSeconds = 120.0;
constexpr double kProgressTickSeconds = 1.0;
constexpr int kRangeNotSatisfiable = 416;

// Packages are read for their digest in blocks of this size, never whole.
constexpr std::size_t kDigestBlockBytes = 256 * 1024;

// The file's MD5 in hex; nothing when it can't be read.
std::optional<std::string> md5OfFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    crypto::Md5 md5;
    std::vector<std::uint8_t> block(kDigestBlockBytes);
    while (in) {
        in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
        md5.update(std::span(block).first(static_cast<std::size_t>(in.gcount())));
    }
    if (in.bad()) return std::nullopt;
    return crypto::Hex::lower(md5.finish());
}

// One package digest at a time, in the order the downloads finished: a few large files read side by
// side would only slow each other down.
core::DispatchQueue& digestQueue() {
    static const auto queue = [] {
        // The answers go to the main loop: it must outlive this queue, which finishes its checks as
        // the process ends.
        core::RunLoop::main();
        return core::DispatchQueue::serial("package-digests");
    }();
    return *queue;
}

// The size as a request's expected byte count: only a finite size of at least a byte that a long long
// holds (compared in double, where 2^63 is exact) can be one; a catalogue's "iSize" may be anything.
std::optional<long long> expectedByteCount(double bytes) {
    if (!std::isfinite(bytes) || bytes < 1 || bytes >= 0x1p63) return std::nullopt;
    return static_cast<long long>(bytes);
}

bool sameHex(std::string_view a, std::string_view b) { return core::equalsIgnoringAsciiCase(a, b); }

}  // namespace

std::shared_ptr<DownloadItem> DownloadItem::create(std::string url, std::filesystem::path destination,
                                                   std::filesystem::path temporary) {
    return std::make_shared<DownloadItem>(ConstructionKey{}, std::move(url), std::move(destination),
                                          std::move(temporary));
}

DownloadItem::DownloadItem(ConstructionKey, std::string url, std::filesystem::path destination,
                           std::filesystem::path temporary)
    : url_(std::move(url)),
      destination_(std::move(destination)),
      temporary_(std::move(temporary)),
      downloadStateDescription_(getDownloadStateDescriptionFromState(kDownloadNotStart)) {}

DownloadItem::~DownloadItem() {
    if (request_) request_->clearDelegatesAndCancel();
    if (progressTimer_) progressTimer_->invalidate();
}

void DownloadItem::setDownloadState(std::int32_t state) {
    downloadStateDescription_ = getDownloadStateDescriptionFromState(state);
    if (state == downloadState_) return;
    downloadState_ = state;
    notifyItemStateChanged();
}

void DownloadItem::setProgress(float fraction) {
    downloadPercent_ = fraction;
    currentSize_ = totalSize_ * downloadPercent_;
}

void DownloadItem::notifyItemStateChanged() {
    if (stateChanged_) stateChanged_(*this);
}

void DownloadItem::notifyItemProgressChanged() {
    if (progressChanged_) progressChanged_(*this);
}

void DownloadItem::startDownloadTask() {
    if (request_) return;
    request_ = net::HttpRequest::create(url_);
    request_->setDownloadDestinationPath(destination_);
    request_->setTemporaryFileDownloadPath(temporary_);
    request_->setAllowResumeForFileDownloads(allowResume_);
    // What the task knows of the size (the catalogue's, or a server's from an earlier try) bounds the file.
    request_->setExpectedDownloadSize(expectedByteCount(totalSize_));
    request_->setTimeOutSeconds(kTimeOutSeconds);
    request_->setDelegate(weak_from_this());
    request_->startAsynchronous();
    if (store_ != nullptr) store_->insertDownloadTask(*this);
    std::weak_ptr<DownloadItem> weak = weak_from_this();
    progressTimer_ = core::Timer::scheduledTimer(kProgressTickSeconds, true, [weak](core::Timer&) {
        if (auto item = weak.lock()) item->monitorDownloadProgress();
    });
    setDownloadState(kDownloadWait);
}

void DownloadItem::pauseDownloadTask() {
    if (request_) request_->clearDelegatesAndCancel();
    ++verification_;
    if (progressTimer_) {
        const auto timer = progressTimer_;
        timer->fire();
        stopProgressTimer();
    }
    setDownloadState(kDownloadPaused);
}

void DownloadItem::cancelDownloadTask() {
    currentSize_ = 0;
    totalSize_ = 0;
    downloadPercent_ = 0;
    // The transfer stops first, so that nothing writes the partial file after it is gone.
    pauseDownloadTask();
    if (store_ != nullptr) store_->deleteDownloadTask(url_);
    std::error_code ec;
    std::filesystem::remove(temporary_, ec);
    // This task's file in place that never passed its digest check is no package either.
    if (uncheckedFile_) std::filesystem::remove(destination_, ec);
    uncheckedFile_ = false;
    setDownloadState(kDownloadNotStart);
}

void DownloadItem::monitorDownloadProgress() {
    notifyItemProgressChanged();
    if (store_ != nullptr) store_->updateDownloadTask(*this);
}

void DownloadItem::stopProgressTimer() {
    if (progressTimer_) progressTimer_->invalidate();
    progressTimer_.reset();
}

void DownloadItem::requestDidReceiveResponseHeaders(net::HttpRequest& request, const net::HttpHeaders& headers) {
    const int status = request.responseStatusCode();
    // An error page's length says nothing about the package.
    if (status == 200 || status == 206) {
        const auto total = headers.contains("Content-Range") ? headers.contentRangeTotal() : headers.contentLength();
        if (total) totalSize_ = static_cast<double>(*total);
    }
    setDownloadState(kDownloading);
    if (store_ != nullptr) store_->updateDownloadTask(*this);
}

void DownloadItem::requestProgress(net::HttpRequest& request, double fraction) {
    // An error page's bytes are no part of the package.
    const int status = request.responseStatusCode();
    if (status == 200 || status == 206) setProgress(static_cast<float>(fraction));
}

void DownloadItem::requestFinished(net::HttpRequest& request) {
    stopProgressTimer();
    const int status = request.responseStatusCode();
    if (status != 200 && status != 206) {
        // The partial file already holds everything the server has: the next try starts over.
        if (status == kRangeNotSatisfiable) {
            std::error_code ec;
            std::filesystem::remove(temporary_, ec);
        }
        setDownloadState(kDownloadFailed);
        return;
    }
    if (appInfo_.itemMd5String && !appInfo_.itemMd5String->empty()) {
        verifyAndFinish(*appInfo_.itemMd5String);
        return;
    }
    finish();
}

void DownloadItem::requestFailed(net::HttpRequest&) {
    stopProgressTimer();
    setDownloadState(kDownloadFailed);
}

void DownloadItem::verifyAndFinish(std::string expectedMd5) {
    const std::uint64_t check = ++verification_;
    uncheckedFile_ = true;
    std::weak_ptr<DownloadItem> weak = weak_from_this();
    digestQueue().async([weak, check, file = destination_, expected = std::move(expectedMd5)] {
        const auto md5 = md5OfFile(file);
        const bool matches = md5 && sameHex(*md5, expected);
        core::RunLoop::main().post([weak, check, matches] {
            auto item = weak.lock();
            if (item && item->verification_ == check) item->finishVerified(matches);
        });
    });
}

void DownloadItem::finishVerified(bool matches) {
    uncheckedFile_ = false;
    if (matches) {
        finish();
        return;
    }
    // A file that is not the catalogue's must not pass for a finished download, now or after a restart.
    std::error_code ec;
    std::filesystem::remove(destination_, ec);
    currentSize_ = 0;
    downloadPercent_ = 0;
    setDownloadState(kDownloadFailed);
}

void DownloadItem::finish() {
    setDownloadState(kDownloadFinished);
    if (store_ != nullptr) store_->updateDownloadTask(*this);
}

std::string DownloadItem::getDownloadStateDescriptionFromState(std::int32_t state) {
    static constexpr std::array<const char*, 6> kKeys = {"DownloadNotStart", "DownloadWait",   "Downloading",
                                                         "DownloadPaused",   "DownloadFailed", "DownloadFinished"};
    if (state < 0 || state >= static_cast<std::int32_t>(kKeys.size())) return "unknown";
    return core::Localization::localizedString(kKeys[static_cast<std::size_t>(state)]);
}

std::int64_t DownloadItem::fileSizeAtPath(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

std::string DownloadItem::getPath(std::int64_t appId) { return AppBriefInfo::getPath(appId); }

std::string DownloadItem::getDetailInfoPath() const {
    const std::string id = appInfo_.itemId.value_or("");
    // The id goes in as one escaped segment, so a server's text can't move the request elsewhere.
    return StorePlatformHost::baseURL() + "/appSpace/ios" + getPath(core::longLongFromText(id)) +
           net::percentEscape(id, net::Escaping::unreserved) + ".json";
}

std::optional<std::string> DownloadItem::getPlistPath(bool) const { return std::nullopt; }
