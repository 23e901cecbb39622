#include "platform/net/HttpRequest.h"

#include <iconv.h>

#include <algorithm>

#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/core/Utf8.h"
#include "platform/net/HttpRequestSink.h"
#include "platform/net/NetworkError.h"
#include "platform/net/NetworkQueue.h"
#include "platform/net/NetworkThread.h"
#include "platform/net/ReplySizeLimit.h"

namespace net {
namespace {

// A download to a file reads this much from the connection at a time: far fewer reads than with
// libcurl's default of 16 KiB, for one buffer of this size while the download runs. The body still
// reaches the sink in pieces of at most 16 KiB, libcurl's most per call.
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

core::Error lostTransferError() { return networkError(NetworkErrorCode::timedOut, "The request timed out"); }

// How often, at the most, a request looks for a lost transfer: a time-out of nothing would look
// again and again at once.
constexpr double kLeastLostTransferLookSeconds = 0.1;

// How long a request that is not a download may take in all (the setting
// "network.requestDeadlineSeconds"); nothing when the setting gives no positive number.
std::optional<double> requestDeadline() {
    const core::Value& seconds = core::Settings::shared().value("network.requestDeadlineSeconds");
    if (!seconds.is_number() || seconds.get<double>() <= 0) return std::nullopt;
    return seconds.get<double>();
}

}  // namespace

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
    if (auto queue = queue_.lock()) {
        queue->startByHand(shared_from_this(), false);
        return;
    }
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
    sink_ = sink;
    transferId_ = NetworkThread::shared().start(std::move(start.exchange), std::move(sink), lane);
    watchForALostTransfer();
}

bool HttpRequest::reserveInLane(std::uint64_t lane) {
    if (state_ != State::ready || reserved_) return false;
    auto made = makeStart();
    auto* start = std::get_if<Start>(&made);
    if (start == nullptr) return false;
    auto sink = std::make_shared<Sink>(weak_from_this(), *start, false);
    sink_ = sink;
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
    watchForALostTransfer();
    // After the queue has counted it as running, which its end would undo.
    if (!toldEarly_.empty()) {
        core::RunLoop::main().post([weak = weak_from_this()] {
            if (auto r = weak.lock()) r->hearWhatCameEarly();
        });
    }
    return true;
}

void HttpRequest::stopTransfer() {
    if (state_ == State::executing || reserved_) NetworkThread::shared().cancel(transferId_);
    reserved_ = false;
}

void HttpRequest::startSynchronous() {
    if (auto queue = queue_.lock()) {
        queue->startByHand(shared_from_this(), true);
        return;
    }
    sendInLane(0, false);
}

void HttpRequest::sendInLane(std::uint64_t lane, bool failuresCancel) {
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
    // This thread lets held lanes go: it must not wait for one.
    const auto inHeldLane = failuresCancel ? NetworkThread::InHeldLane::cancel : NetworkThread::InHeldLane::go;
    transferId_ = NetworkThread::shared().start(std::move(start.exchange), sink, lane, inHeldLane);
    HttpResponse head;
    core::Bytes body;
    std::optional<core::Error> outcome;
    // The thread lets go of the listener with the transfer: should it do so without an end, this
    // wait holds the last reference, and the request's time-out ends the wait.
    while (!sink->wait(lostTransferLookSeconds(), head, body, outcome)) {
        if (sink.use_count() == 1 && !sink->wait(0, head, body, outcome)) {
            outcome = lostTransferError();
            break;
        }
    }
    response_ = std::move(head);
    responseData_ = std::move(body);
    finish(std::move(outcome), true);
}

void HttpRequest::cancel() {
    if (state_ == State::finished) return;
    stopTransfer();
    cancelled_ = true;
    finish(cancelledError(), true);
}

void HttpRequest::clearDelegatesAndCancel() {
    delegate_.reset();
    completion_ = nullptr;
    failure_ = nullptr;
    if (state_ == State::finished) return;
    stopTransfer();
    cancelled_ = true;
    finish(cancelledError(), false);
}

void HttpRequest::hear(Told told) {
    // Later news waits behind what was kept, so that all of it comes in order.
    if ((state_ == State::ready && reserved_) || !toldEarly_.empty()) {
        toldEarly_.push_back(std::move(told));
        // The queue takes its reservations back, finds this one started, and so lets it hear.
        if (auto queue = queue_.lock(); queue && reserved_) queue->startWaiting();
        return;
    }
    told(*this);
}

void HttpRequest::hearWhatCameEarly() {
    // An end among them empties the rest.
    while (!toldEarly_.empty()) {
        Told told = std::move(toldEarly_.front());
        toldEarly_.erase(toldEarly_.begin());
        told(*this);
    }
}

void HttpRequest::watchForALostTransfer() {
    lostTransferWatch_ = core::RunLoop::main().postDelayed(lostTransferLookSeconds(), [weak = weak_from_this()] {
        if (auto r = weak.lock()) r->lookForALostTransfer();
    });
}

double HttpRequest::lostTransferLookSeconds() const { return std::max(timeoutSeconds_, kLeastLostTransferLookSeconds); }

void HttpRequest::lookForALostTransfer() {
    if (state_ != State::executing) return;
    // The transfer is there, or its end is on the way or kept: the thread keeps its time.
    if (!sink_.expired() || !toldEarly_.empty()) {
        watchForALostTransfer();
        return;
    }
    finish(lostTransferError(), true);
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
    toldEarly_.clear();
    lostTransferWatch_.cancel();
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
