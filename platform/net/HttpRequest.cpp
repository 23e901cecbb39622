#include "platform/net/HttpRequest.h"

#include <iconv.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <mutex>

#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/core/Utf8.h"
#include "platform/net/DiskRoom.h"
#include "platform/net/NetworkError.h"
#include "platform/net/NetworkQueue.h"
#include "platform/net/NetworkThread.h"
#include "platform/net/ReplySizeLimit.h"

namespace net {
namespace {

// A download to a file reads this much from the connection at a time: far fewer reads and writes
// than libcurl's default of 16 KiB, for one buffer of this size while the download runs.
constexpr long kDownloadReceiveBufferBytes = 256 * 1024;

// The charset parameter of a Content-Type, lower case; empty when none is named.
std::string charsetOf(const std::optional<std::string>& contentType) {
    if (!contentType) return {};
    const std::string lowered = core::asciiLowercased(*contentType);
    const std::size_t at = lowered.find("charset=");
    if (at == std::string::npos) return {};
    std::string charset = lowered.substr(at + 8);
    charset = charset.substr(0, charset.find_first_of("; \t"));
    if (charset.size() >= 2 && charset.front() == '"' && charset.back() == '"') charset = charset.substr(1, charset.size() - 2);
    return charset;
}

std::optional<std::string> convertToUtf8(const core::Bytes& bytes, const std::string& charset) {
    iconv_t converter = iconv_open("UTF-8", charset.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(bytes.size() * 4 + 4, '\0');
    char* in = reinterpret_cast<char*>(const_cast<std::uint8_t*>(bytes.data()));
    std::size_t inLeft = bytes.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

// How long a request that is not a download may take in all (the setting
// "network.requestDeadlineSeconds"); nothing when the setting gives no positive number.
std::optional<double> requestDeadline() {
    const core::Value& seconds = core::Settings::shared().value("network.requestDeadlineSeconds");
    if (!seconds.is_number() || seconds.get<double>() <= 0) return std::nullopt;
    return seconds.get<double>();
}

}  // namespace

// What a start needs beyond the request's own settings.
struct HttpRequest::Start {
    Exchange exchange;
    std::optional<std::filesystem::path> temporary;
    std::optional<std::filesystem::path> destination;
    bool allowResume = false;
    long long resumeOffset = 0;
    std::optional<long long> expectedDownloadSize;
    std::optional<long long> maxDownloadBytes;
    // For a request that is not a download.
    std::optional<std::size_t> maxReplyBytes;
};

// Hears the transfer on the network thread. Keeps the body (or writes the download file) there, and
// hands the head, progress and end to the main loop, or to a waiting caller for a synchronous send.
class HttpRequest::Sink : public TransferListener {
public:
    Sink(std::weak_ptr<HttpRequest> request, const Start& start, bool synchronous)
        : request_(std::move(request)),
          synchronous_(synchronous),
          temporary_(start.temporary),
          destination_(start.destination),
          allowResume_(start.allowResume),
          offset_(start.resumeOffset),
          expectedDownloadSize_(start.expectedDownloadSize),
          maxDownloadBytes_(start.maxDownloadBytes),
          maxReplyBytes_(start.maxReplyBytes),
          room_(temporary_ ? temporary_->parent_path() : std::filesystem::path()) {}

    ~Sink() override {
        if (file_ != nullptr) std::fclose(file_);
    }

    void transferResponse(const HttpResponse& response) override {
        head_ = response;
        const long long length = response.expectedContentLength();
        // Only the whole file (200) or a part that continues exactly where the file ends (206) goes
        // to the file; any other reply leaves the partial file as it is.
        const bool partial = response.statusCode == 206;
        if (temporary_ && partial && !continuesFile(response)) {
            refuse(networkError(NetworkErrorCode::connectionFailure, "The reply does not continue the partial file"));
            return;
        }
        if (temporary_ && (partial || response.statusCode == 200)) {
            const bool append = partial && offset_ > 0;
            if (!append) offset_ = 0;
            file_ = std::fopen(temporary_->c_str(), append ? "ab" : "wb");
            if (file_ == nullptr) {
                refuse(networkError(NetworkErrorCode::fileFailure, "The download file could not be opened"));
                return;
            }
            mode_ = BodyMode::file;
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
                if (limit_ && length > *limit_) {
                    refuse(replyTooLargeError(*maxReplyBytes_));
                    return;
                }
            }
        }
        expected_ = length >= 0 ? fileEnd(length) : -1;
        if (!synchronous_) {
            auto request = request_;
            NetworkThread::postToMain([request, response] {
                if (auto r = request.lock()) r->receivedHead(response);
            });
        }
    }

    bool transferData(const std::uint8_t* data, std::size_t size) override {
        if (stop_ != Stop::none) return false;
        if (limit_ && received_ + static_cast<long long>(size) > *limit_) {
            overflow(data);
            return false;
        }
        if (mode_ == BodyMode::file) {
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
        if (!synchronous_ && expected_ > 0) {
            const double fraction = std::min(1.0, static_cast<double>(offset_ + received_) / static_cast<double>(expected_));
            auto request = request_;
            NetworkThread::postToMain([request, fraction] {
                if (auto r = request.lock()) r->receivedProgress(fraction);
            });
        }
        return true;
    }

    bool transferEnded(const std::optional<core::Error>& error) override {
        // A body cut short on purpose still came as a reply.
        std::optional<core::Error> outcome = ownError_ ? ownError_ : stop_ == Stop::cut ? std::nullopt : error;
        if (file_ != nullptr) {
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
        if (outcome && temporary_ && (!allowResume_ || stop_ == Stop::refusedDroppingFile)) {
            std::error_code ec;
            std::filesystem::remove(*temporary_, ec);
        }
        if (synchronous_) {
            std::lock_guard lock(mutex_);
            outcome_ = outcome;
            done_ = true;
            doneChanged_.notify_all();
            return !outcome;
        }
        auto request = request_;
        NetworkThread::postToMain([request, head = std::move(head_), body = std::move(body_), outcome]() mutable {
            if (auto r = request.lock()) r->ended(std::move(head), std::move(body), std::move(outcome));
        });
        return !outcome;
    }

    // Synchronous sends: waits for the end and hands over what came.
    void wait(HttpResponse& head, core::Bytes& body, std::optional<core::Error>& outcome) {
        std::unique_lock lock(mutex_);
        doneChanged_.wait(lock, [&] { return done_; });
        head = std::move(head_);
        body = std::move(body_);
        outcome = std::move(outcome_);
    }

private:
    // Where the body goes, and what a body beyond `limit_` does.
    enum class BodyMode {
        file,           // into the download file; more fails the request and the file goes
        memoryRefused,  // into memory; more fails the request and nothing of the body stays
        memoryCut,      // into memory; more is cut off and the reply stands (a download's error page)
    };
    // Why the sink stopped taking the body itself, if it did.
    enum class Stop { none, cut, refused, refusedDroppingFile };

    // Bounds the file by the least of what the reply announces and what the caller expects (the app's
    // download limit when neither says), or refuses a reply that announces more than the caller
    // expects or than the disk has room for; false when refused.
    bool limitFile(const HttpResponse& response, long long length) {
        const auto announced = announcedFileSize(response, length);
        if (announced && expectedDownloadSize_ && *announced > *expectedDownloadSize_) {
            refuseDroppingFile(networkError(NetworkErrorCode::tooLarge,
                                            "The reply announces a download of " + std::to_string(*announced) +
                                                " bytes, more than the " + std::to_string(*expectedDownloadSize_) +
                                                " expected"));
            return false;
        }
        if (announced && !room_.fits(*announced - offset_)) {
            refuseDroppingFile(noSpaceError());
            return false;
        }
        const auto fileLimit = announced ? announced : expectedDownloadSize_ ? expectedDownloadSize_ : maxDownloadBytes_;
        if (fileLimit) limit_ = *fileLimit - offset_;
        return true;
    }

    // The whole file's size as the reply announces it: the least of a 206's Content-Range total and
    // where the Content-Length ends the file; nothing when it announces neither.
    std::optional<long long> announcedFileSize(const HttpResponse& response, long long length) const {
        std::optional<long long> least;
        if (response.statusCode == 206) least = response.headers.contentRangeTotal();
        if (length >= 0) least = least ? std::min(*least, fileEnd(length)) : fileEnd(length);
        return least;
    }

    // Where a body of `length` bytes ends the file; a length no file could reach ends it at the
    // largest size rather than at a sum that wrapped.
    long long fileEnd(long long length) const {
        if (length > std::numeric_limits<long long>::max() - offset_) return std::numeric_limits<long long>::max();
        return offset_ + length;
    }

    static core::Error noSpaceError() {
        return networkError(NetworkErrorCode::noSpace, "There is not enough free space on the device for the download");
    }

    bool continuesFile(const HttpResponse& response) const {
        const auto range = response.headers.value("Content-Range");
        return range && range->starts_with("bytes " + std::to_string(offset_) + "-");
    }

    // A piece of the body would take it past `limit_`.
    void overflow(const std::uint8_t* data) {
        switch (mode_) {
            case BodyMode::file:
                refuseDroppingFile(networkError(NetworkErrorCode::tooLarge, "The server sent more than the download's announced length"));
                return;
            case BodyMode::memoryRefused:
                core::Bytes().swap(body_);
                refuse(replyTooLargeError(*maxReplyBytes_));
                return;
            case BodyMode::memoryCut:
                body_.insert(body_.end(), data, data + (*limit_ - received_));
                stop_ = Stop::cut;
                return;
        }
    }

    void refuse(core::Error error) {
        stop_ = Stop::refused;
        ownError_ = std::move(error);
    }

    void refuseDroppingFile(core::Error error) {
        stop_ = Stop::refusedDroppingFile;
        ownError_ = std::move(error);
    }

    std::weak_ptr<HttpRequest> request_;
    const bool synchronous_;
    const std::optional<std::filesystem::path> temporary_;
    const std::optional<std::filesystem::path> destination_;
    const bool allowResume_;
    long long offset_ = 0;
    const std::optional<long long> expectedDownloadSize_;
    const std::optional<long long> maxDownloadBytes_;
    const std::optional<std::size_t> maxReplyBytes_;
    DiskRoom room_;
    long long expected_ = -1;
    // Bytes of this reply's body taken so far, and the most it may have; none when nothing bounds it.
    long long received_ = 0;
    std::optional<long long> limit_;
    BodyMode mode_ = BodyMode::memoryRefused;
    Stop stop_ = Stop::none;
    std::FILE* file_ = nullptr;
    std::optional<core::Error> ownError_;
    HttpResponse head_;
    core::Bytes body_;

    std::mutex mutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
    std::optional<core::Error> outcome_;
};

std::shared_ptr<HttpRequest> HttpRequest::create(std::string url) {
    return std::make_shared<HttpRequest>(ConstructionKey{}, std::move(url));
}

HttpRequest::HttpRequest(ConstructionKey, std::string url) : url_(std::move(url)) {}

HttpRequest::~HttpRequest() = default;

void HttpRequest::prepare(std::string&, HttpHeaders&, core::Bytes&) const {}

std::optional<std::filesystem::path> HttpRequest::temporaryFileDownloadPath() const {
    if (temporary_) return temporary_;
    if (destination_) return std::filesystem::path(destination_->string() + ".download");
    return std::nullopt;
}

void HttpRequest::removeTemporaryDownloadFile() {
    if (const auto temporary = temporaryFileDownloadPath()) {
        std::error_code ec;
        std::filesystem::remove(*temporary, ec);
    }
}

std::variant<HttpRequest::Start, core::Error> HttpRequest::makeStart() {
    std::string url = url_;
    HttpHeaders headers = headers_;
    core::Bytes body = body_;
    prepare(url, headers, body);
    const auto parsed = Url::parse(url);
    if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https")) {
        return networkError(NetworkErrorCode::invalidRequest, "The URL can't be used");
    }
    if (!headers.canBeSent()) return unsendableHeaderError();

    Start start;
    start.exchange.method = method_;
    start.exchange.url = *parsed;
    start.exchange.body = std::move(body);
    start.exchange.timeoutSeconds = timeoutSeconds_;
    start.exchange.cookies = requestCookies_;
    start.exchange.redirects = redirects_;
    // A download may take as long as it keeps moving; anything else has the app's deadline and size limit.
    if (!destination_) {
        start.exchange.deadlineSeconds = requestDeadline();
        start.maxReplyBytes = maxReplyBytes();
    }
    if (destination_) {
        start.exchange.receiveBufferBytes = kDownloadReceiveBufferBytes;
        start.destination = destination_;
        start.expectedDownloadSize = expectedDownloadSize_;
        start.maxDownloadBytes = maxDownloadBytes();
        start.temporary = temporaryFileDownloadPath();
        start.allowResume = allowResume_;
        std::error_code ec;
        const auto size = std::filesystem::file_size(*start.temporary, ec);
        if (allowResume_ && !ec && size > 0) {
            start.resumeOffset = static_cast<long long>(size);
            headers.set("Range", "bytes=" + std::to_string(size) + "-");
        }
    }
    start.exchange.headers = std::move(headers);
    return start;
}

void HttpRequest::startAsynchronous() {
    leaveReservation();
    startInLane(0);
}

void HttpRequest::startInLane(std::uint64_t lane) {
    if (state_ != State::ready) return;
    state_ = State::executing;
    keepAlive_ = shared_from_this();
    auto made = makeStart();
    if (auto* refusal = std::get_if<core::Error>(&made)) {
        std::weak_ptr<HttpRequest> weak = weak_from_this();
        core::RunLoop::main().post([weak, error = *refusal] {
            if (auto r = weak.lock(); r && r->state_ == State::executing) r->finish(error, true);
        });
        return;
    }
    auto& start = std::get<Start>(made);
    auto sink = std::make_shared<Sink>(weak_from_this(), start, false);
    transferId_ = NetworkThread::shared().start(std::move(start.exchange), std::move(sink), lane);
}

bool HttpRequest::reserveInLane(std::uint64_t lane) {
    if (state_ != State::ready || reserved_) return false;
    auto made = makeStart();
    auto* start = std::get_if<Start>(&made);
    if (start == nullptr) return false;
    auto sink = std::make_shared<Sink>(weak_from_this(), *start, false);
    transferId_ = NetworkThread::shared().reserve(std::move(start->exchange), std::move(sink), lane);
    reserved_ = true;
    return true;
}

bool HttpRequest::reservationTakenBack(const std::vector<std::uint64_t>& withdrawn) {
    if (!reserved_) return false;
    reserved_ = false;
    if (std::find(withdrawn.begin(), withdrawn.end(), transferId_) != withdrawn.end()) return false;
    state_ = State::executing;
    keepAlive_ = shared_from_this();
    return true;
}

void HttpRequest::leaveReservation() {
    if (!reserved_) return;
    if (auto queue = queue_.lock()) queue->withdrawReservations();
}

void HttpRequest::stopTransfer() {
    if (state_ == State::executing || reserved_) NetworkThread::shared().cancel(transferId_);
    reserved_ = false;
}

void HttpRequest::startSynchronous() {
    leaveReservation();
    if (state_ != State::ready) return;
    state_ = State::executing;
    auto self = shared_from_this();
    auto made = makeStart();
    if (auto* refusal = std::get_if<core::Error>(&made)) {
        finish(*refusal, true);
        return;
    }
    auto& start = std::get<Start>(made);
    auto sink = std::make_shared<Sink>(weak_from_this(), start, true);
    transferId_ = NetworkThread::shared().start(std::move(start.exchange), sink);
    HttpResponse head;
    core::Bytes body;
    std::optional<core::Error> outcome;
    sink->wait(head, body, outcome);
    response_ = std::move(head);
    responseData_ = std::move(body);
    finish(std::move(outcome), true);
}

void HttpRequest::cancel() {
    if (state_ == State::finished) return;
    stopTransfer();
    cancelled_ = true;
    finish(networkError(NetworkErrorCode::cancelled, "The request was cancelled"), true);
}

void HttpRequest::clearDelegatesAndCancel() {
    delegate_.reset();
    completion_ = nullptr;
    failure_ = nullptr;
    if (state_ == State::finished) return;
    stopTransfer();
    cancelled_ = true;
    finish(networkError(NetworkErrorCode::cancelled, "The request was cancelled"), false);
}

void HttpRequest::receivedHead(const HttpResponse& head) {
    if (state_ != State::executing) return;
    response_ = head;
    if (auto delegate = delegate_.lock()) delegate->requestDidReceiveResponseHeaders(*this, response_.headers);
}

void HttpRequest::receivedProgress(double fraction) {
    if (state_ != State::executing) return;
    if (auto delegate = delegate_.lock()) delegate->requestProgress(*this, fraction);
}

void HttpRequest::ended(HttpResponse head, core::Bytes body, std::optional<core::Error> error) {
    if (state_ != State::executing) return;
    if (head.statusCode != 0) response_ = std::move(head);
    responseData_ = std::move(body);
    finish(std::move(error), true);
}

void HttpRequest::finish(std::optional<core::Error> error, bool runCallbacks) {
    auto self = shared_from_this();
    keepAlive_.reset();
    state_ = State::finished;
    error_ = error;
    Completion completion = std::move(completion_);
    Failure failure = std::move(failure_);
    completion_ = nullptr;
    failure_ = nullptr;
    if (runCallbacks) {
        auto delegate = delegate_.lock();
        if (error) {
            if (delegate) delegate->requestFailed(*this);
            if (failure) failure(*this, *error);
        } else {
            if (delegate) delegate->requestFinished(*this);
            if (completion) completion(*this);
        }
    }
    if (auto queue = queue_.lock()) {
        const bool failedInTransfer = error && !isNetworkError(*error, NetworkErrorCode::cancelled);
        queue->requestEnded(self, failedInTransfer);
    }
}

std::optional<std::string> HttpRequest::responseString() const {
    if (responseData_.empty()) return std::nullopt;
    const std::string charset = charsetOf(response_.headers.value("Content-Type"));
    if (charset.empty() || charset == "utf-8" || charset == "utf8") {
        if (!core::Utf8::isValid(core::textOf(responseData_))) return std::nullopt;
        return core::textOf(responseData_);
    }
    return convertToUtf8(responseData_, charset);
}

}  // namespace net
