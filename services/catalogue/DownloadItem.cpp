#include "services/catalogue/DownloadItem.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>

#include "platform/core/DispatchQueue.h"
#include "platform/core/Localization.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Text.h"
#include "platform/crypto/Md5.h"
#include "platform/core/Value.h"
#include "platform/net/Url.h"
#include "services/catalogue/AppBriefInfo.h"
#include "services/catalogue/DownloadTaskManager.h"
#include "services/catalogue/StorePlatformHost.h"

namespace {

constexpr double kTimeOutSeconds = 120.0;
constexpr double kProgressTickSeconds = 1.0;
constexpr int kRangeNotSatisfiable = 416;

// A byte count that is the whole text and nothing else; "*" or "12abc" are no number.
std::optional<double> byteCount(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::uint64_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return static_cast<double>(count);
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
    request_->setTimeOutSeconds(kTimeOutSeconds);
    request_->setDelegate(weak_from_this());
    request_->startAsynchronous();
    DownloadTaskManager::sharedInstance().insertDownloadTask(*this);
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
    DownloadTaskManager::sharedInstance().deleteDownloadTask(url_);
    std::error_code ec;
    std::filesystem::remove(temporary_, ec);
    setDownloadState(kDownloadNotStart);
}

void DownloadItem::monitorDownloadProgress() {
    notifyItemProgressChanged();
    DownloadTaskManager::sharedInstance().updateDownloadTask(*this);
}

void DownloadItem::stopProgressTimer() {
    if (progressTimer_) progressTimer_->invalidate();
    progressTimer_.reset();
}

void DownloadItem::requestDidReceiveResponseHeaders(net::HttpRequest& request, const net::HttpHeaders& headers) {
    const int status = request.responseStatusCode();
    // An error page's length says nothing about the package.
    if (status == 200 || status == 206) {
        if (const auto range = headers.value("Content-Range")) {
            const std::size_t slash = range->find('/');
            if (slash != std::string::npos) {
                if (const auto total = byteCount(std::string_view(*range).substr(slash + 1))) totalSize_ = *total;
            }
        } else if (const auto length = headers.value("Content-Length")) {
            if (const auto total = byteCount(*length)) totalSize_ = *total;
        }
    }
    setDownloadState(kDownloading);
    DownloadTaskManager::sharedInstance().updateDownloadTask(*this);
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
    std::weak_ptr<DownloadItem> weak = weak_from_this();
    core::DispatchQueue::global().async([weak, check, file = destination_, expected = std::move(expectedMd5)] {
        const auto bytes = core::Sandbox::read(file);
        const bool matches = bytes && sameHex(crypto::Md5::hex(*bytes), expected);
        core::RunLoop::main().post([weak, check, matches] {
            auto item = weak.lock();
            if (item && item->verification_ == check) item->finishVerified(matches);
        });
    });
}

void DownloadItem::finishVerified(bool matches) {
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
    DownloadTaskManager::sharedInstance().updateDownloadTask(*this);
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
