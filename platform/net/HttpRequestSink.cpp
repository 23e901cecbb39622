/*
 * Receives one transfer's reply on the network thread and hands it to the request on the main
 * loop. `transferResponse` picks where the body goes (the temporary file, memory kept up to a
 * limit, or memory refused beyond one) and sets `limit_`. `transferData` then writes or keeps each
 * piece until that limit, a refusal or a failed write stops the transfer, and `transferEnded`
 * decides the outcome, moves or drops the file, and calls `close`. `close` stores the end under
 * `mutex_`, wakes a synchronous waiter in `waitForEnd`, and otherwise posts it through `tell`.
 * `transferLetGo` wakes that waiter with no end, so the request counts the transfer as lost.
 */
#include "platform/net/HttpRequestSink.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "platform/net/NetworkError.h"
#include "platform/net/ReplySizeLimit.h"

namespace net {

HttpRequest::Sink::Sink(std::weak_ptr<HttpRequest> request, const Start& start, Kind kind)
    : request_(std::move(request)),
      kind_(kind),
      temporary_(start.temporary),
      destination_(start.destination),
      allowResume_(start.allowResume),
      offset_(start.resumeOffset),
      expectedDownloadSize_(start.expectedDownloadSize),
      maxDownloadBytes_(start.maxDownloadBytes),
      maxReplyBytes_(start.maxReplyBytes),
      room_(temporary_ ? temporary_->parent_path() : std::filesystem::path()) {}

// Still open only when the transfer never reached `transferEnded`, which closes the file and
// clears `file_`.
HttpRequest::Sink::~Sink() {
    if (file_ != nullptr) std::fclose(file_);
}

void HttpRequest::Sink::transferResponse(const HttpResponse& response) {
    head_ = response;
    const long long length = response.expectedContentLength();
    // Only the whole file (200) or a part that continues exactly where the file ends (206) goes
    // to the file; any other reply leaves the partial file as it is.
    const bool partial = response.statusCode == 206;
    // A 206 that starts anywhere else is refused without dropping the file, so with resume allowed
    // the partial file is kept.
    if (temporary_ && partial && !continuesFile(response)) {
        refuse(networkError(NetworkErrorCode::connectionFailure, "The reply does not continue the partial file"));
        return;
    }
    if (temporary_ && (partial || response.statusCode == 200)) {
        // A 200 reply, or a 206 with nothing on disk, truncates with "wb" and counts from 0, so
        // progress and bounds measure the whole file.
        const bool append = partial && offset_ > 0;
        if (!append) offset_ = 0;
        file_ = std::fopen(temporary_->c_str(), append ? "ab" : "wb");
        if (file_ == nullptr) {
            refuse(networkError(NetworkErrorCode::fileFailure, "The download file could not be opened"));
            return;
        }
        mode_ = BodyMode::file;
        // A failed bound has already recorded its refusal, and the head is then not told.
        if (!limitFile(response, length)) return;
    } else {
        offset_ = 0;
        if (temporary_) {
            // A download's error page is kept only as far as it helps to tell what went wrong.
            mode_ = BodyMode::memoryCut;
            limit_ = static_cast<long long>(kErrorBodyBytes);
        } else {
            mode_ = BodyMode::memoryRefused;
            if (maxReplyBytes_) limit_ = static_cast<long long>(*maxReplyBytes_);
            // A reply that announces too much is refused here, before any of its body is read.
            if (limit_ && length > *limit_) {
                refuse(replyTooLargeError(*maxReplyBytes_));
                return;
            }
        }
    }
    // Progress is measured against the file's end. For example, with a resume at 1000 and a
    // Content-Length of 3000, the end is 4000, and 1000 bytes received give 0.5.
    expected_ = length >= 0 ? fileEnd(length) : -1;
    if (kind_ != Kind::synchronous) tell([response](HttpRequest& r) { r.receivedHead(response); });
}

bool HttpRequest::Sink::transferData(const std::uint8_t* data, std::size_t size) {
    if (stopReason_ != StopReason::none) return false;
    // Returning false stops the transfer. `stopReason_` keeps any later piece from being taken.
    if (limit_ && received_ + static_cast<long long>(size) > *limit_) {
        overflow(data);
        return false;
    }
    if (mode_ == BodyMode::file) {
        // Disk room is claimed before each write, so the download never takes the device's last
        // free space.
        if (!room_.take(static_cast<long long>(size))) {
            refuseDroppingFile(noSpaceError());
            return false;
        }
        if (std::fwrite(data, 1, size, file_) != size) {
            refuse(networkError(NetworkErrorCode::fileFailure, "The download file could not be written"));
            return false;
        }
    } else {
        body_.insert(body_.end(), data, data + size);
    }
    received_ += static_cast<long long>(size);
    if (kind_ != Kind::synchronous && expected_ > 0) {
        progress_->fraction = std::min(1.0, static_cast<double>(offset_ + received_) / static_cast<double>(expected_));
        // Only one progress post is pending at a time. Newer fractions overwrite `fraction`, and
        // the pending post reads the latest one.
        if (!progress_->posted.exchange(true)) {
            tell([progress = progress_](HttpRequest& r) {
                // Cleared before the read: a fraction stored after it is posted again.
                progress->posted = false;
                r.receivedProgress(progress->fraction);
            });
        }
    }
    return true;
}

bool HttpRequest::Sink::transferEnded(const std::optional<core::Error>& error) {
    // A body cut short on purpose still came as a reply.
    std::optional<core::Error> outcome = ownError_ ? ownError_ : stopReason_ == StopReason::cut ? std::nullopt : error;
    if (file_ != nullptr) {
        // A failed close may lose buffered bytes, so the file is not moved into place.
        if (std::fclose(file_) != 0 && !outcome) {
            outcome = networkError(NetworkErrorCode::fileFailure, "The download file could not be written");
        }
        file_ = nullptr;
    }
    if (mode_ == BodyMode::file && !outcome) {
        std::error_code ec;
        if (destination_->has_parent_path()) std::filesystem::create_directories(destination_->parent_path(), ec);
        std::filesystem::rename(*temporary_, *destination_, ec);
        if (ec) outcome = networkError(NetworkErrorCode::fileFailure, "The download could not be moved into place");
    }
    // The temporary file stays only for a resumable failure that did not ask to drop it.
    if (outcome && temporary_ && (!allowResume_ || stopReason_ == StopReason::refusedDroppingFile)) {
        std::error_code ec;
        std::filesystem::remove(*temporary_, ec);
    }
    const bool endedWell = !outcome;
    // The returned flag tells the network thread whether the transfer ended well.
    close(std::move(outcome));
    return endedWell;
}

void HttpRequest::Sink::endUnsent(core::Error error) { close(std::move(error)); }

void HttpRequest::Sink::close(std::optional<core::Error> outcome) {
    {
        std::lock_guard lock(mutex_);
        end_ = End{std::move(head_), std::move(body_), std::move(outcome)};
    }
    endOrLetGo_.notify_all();
    // The end task holds this listener until it has run: the request takes the end from it.
    if (kind_ != Kind::synchronous) tell([self = shared_from_this()](HttpRequest& r) { r.ended(*self); });
}

void HttpRequest::Sink::tell(Told told) {
    // Each piece of a reserved transfer's news carries its start: whichever the main loop runs
    // first (a loop run inside a callback may run a later hand-over before the rest of an earlier
    // one) starts the request before it hears the piece.
    const bool withStart = kind_ == Kind::reserved;
    // The request is held weakly. News for a request that is gone is dropped.
    NetworkThread::postToMain([request = request_, withStart, told = std::move(told)] {
        const auto r = request.lock();
        if (!r) return;
        if (withStart) r->reservationStarted();
        told(*r);
    });
}

void HttpRequest::Sink::transferLetGo() {
    {
        std::lock_guard lock(mutex_);
        letGo_ = true;
    }
    endOrLetGo_.notify_all();
}

bool HttpRequest::Sink::waitForEnd() {
    std::unique_lock lock(mutex_);
    endOrLetGo_.wait(lock, [&] { return end_.has_value() || letGo_; });
    // False only when the thread let go without an end. The request then fails as a lost transfer.
    return end_.has_value();
}

std::optional<HttpRequest::Sink::End> HttpRequest::Sink::takeEnd() {
    std::lock_guard lock(mutex_);
    // Emptied on taking, so a second `ended` for the same end does nothing.
    return std::exchange(end_, std::nullopt);
}

bool HttpRequest::Sink::limitFile(const HttpResponse& response, long long length) {
    const auto announced = announcedFileSize(response, length);
    if (announced && expectedDownloadSize_ && *announced > *expectedDownloadSize_) {
        refuseDroppingFile(networkError(NetworkErrorCode::tooLarge,
                                        "The reply announces a download of " + std::to_string(*announced) +
                                            " bytes, more than the " + std::to_string(*expectedDownloadSize_) +
                                            " expected"));
        return false;
    }
    // Only the bytes still to come need room: the announced file size less what is already on
    // disk.
    if (announced && !room_.fits(*announced - offset_)) {
        refuseDroppingFile(noSpaceError());
        return false;
    }
    // The bound is the announced size, then the caller's expected size, then the app's limit. For
    // example, an offset of 1000 with an announced 4000 lets 3000 more bytes arrive.
    if (announced) {
        boundFile(*announced, "the download's announced length");
    } else if (expectedDownloadSize_) {
        boundFile(*expectedDownloadSize_, "the download's expected size");
    } else if (maxDownloadBytes_) {
        boundFile(*maxDownloadBytes_, "the app's download limit");
    }
    return true;
}

void HttpRequest::Sink::boundFile(long long fileSize, const char* bound) {
    limit_ = fileSize - offset_;
    fileBound_ = std::string(bound) + " of " + std::to_string(fileSize) + " bytes";
}

std::optional<long long> HttpRequest::Sink::announcedFileSize(const HttpResponse& response, long long length) const {
    std::optional<long long> least;
    if (response.statusCode == 206) least = response.headers.contentRangeTotal();
    // This is the lesser of the Content-Range total and the offset plus Content-Length. For
    // example, an offset of 1000, a total of 5000 and a length of 4000 give 5000.
    if (length >= 0) least = least ? std::min(*least, fileEnd(length)) : fileEnd(length);
    return least;
}

long long HttpRequest::Sink::fileEnd(long long length) const {
    // Saturates instead of overflowing when the offset plus a huge length would pass the largest
    // `long long`.
    if (length > std::numeric_limits<long long>::max() - offset_) return std::numeric_limits<long long>::max();
    return offset_ + length;
}

core::Error HttpRequest::Sink::noSpaceError() {
    return networkError(NetworkErrorCode::noSpace, "There is not enough free space on the device for the download");
}

bool HttpRequest::Sink::continuesFile(const HttpResponse& response) const {
    const auto range = response.headers.value("Content-Range");
    return range && range->starts_with("bytes " + std::to_string(offset_) + "-");
}

void HttpRequest::Sink::overflow(const std::uint8_t* data) {
    switch (mode_) {
        case BodyMode::file:
            refuseDroppingFile(networkError(NetworkErrorCode::tooLarge, "The server sent more than " + fileBound_));
            return;
        case BodyMode::memoryRefused:
            // Swapping with an empty buffer frees the capacity as well as the bytes.
            core::Bytes().swap(body_);
            refuse(replyTooLargeError(*maxReplyBytes_));
            return;
        case BodyMode::memoryCut:
            // Keeps exactly the bytes up to the limit. For example, with a limit of 65536, 60000
            // bytes received and a piece of 16384, it keeps 5536.
            body_.insert(body_.end(), data, data + (*limit_ - received_));
            stopReason_ = StopReason::cut;
            return;
    }
}

void HttpRequest::Sink::refuse(core::Error error) {
    stopReason_ = StopReason::refused;
    ownError_ = std::move(error);
}

void HttpRequest::Sink::refuseDroppingFile(core::Error error) {
    stopReason_ = StopReason::refusedDroppingFile;
    ownError_ = std::move(error);
}

}  // namespace net
