#include "platform/net/HttpRequest.h"

#include <iconv.h>

#include <algorithm>
#include <cmath>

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

// How often, at the most, a request looks for a lost transfer: a time-out of nothing (or less)
// would look again and again at once.
constexpr double kLeastLostTransferLookSeconds = 0.1;
// How long, at the most, it waits before it looks: a longer wait in double seconds (1e12,
// infinity) overflows the clock's count, and the wait then ends at once, again and again.
constexpr double kMostLostTransferLookSeconds = 3600;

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
    startInLane(0, InHeldLane::wait);
}

void HttpRequest::startSynchronous() {
    const auto self = shared_from_this();
    if (auto queue = queue_.lock()) {
        queue->startByHand(self, true);
    } else {
        startInLane(0, InHeldLane::go);
    }
    awaitEnd();
}

void HttpRequest::startInLane(std::uint64_t lane, InHeldLane inHeldLane) {
    if (life_ != RequestLife::ready) return;
    run();
    const bool waitedFor = inHeldLane != InHeldLane::wait;
    auto made = makeStart();
    if (auto* refusal = std::get_if<core::Error>(&made)) {
        if (waitedFor) {
            finish(*refusal, true);
            return;
        }
        // Told later on the main loop, as an end is; a synchronous start meanwhile takes it at once.
        auto sink = std::make_shared<Sink>(weak_from_this(), Start{}, Sink::Kind::asynchronous);
        sink_ = sink;
        sink->endUnsent(*refusal);
        return;
    }
    auto& start = std::get<Start>(made);
    auto sink = std::make_shared<Sink>(weak_from_this(), start, waitedFor ? Sink::Kind::synchronous : Sink::Kind::asynchronous);
    sink_ = sink;
    if (waitedFor) waitedSink_ = sink;
    transferId_ = NetworkThread::shared().start(std::move(start.exchange), std::move(sink), lane, inHeldLane);
}

void HttpRequest::startSynchronouslyInLane(std::uint64_t lane, InHeldLane inHeldLane) {
    if (life_ == RequestLife::ready) {
        startInLane(lane, inHeldLane);
    } else if (life_ == RequestLife::running && transferId_ != 0) {
        NetworkThread::shared().cannotWait(transferId_, inHeldLane);
    }
}

void HttpRequest::awaitEnd() {
    if (life_ != RequestLife::running) return;
    const auto self = shared_from_this();
    const auto sink = waitedSink_ ? std::move(waitedSink_) : sink_.lock();
    // The thread times out what it holds; a transfer it let go of without an end is lost.
    if (sink && sink->waitForEnd()) {
        ended(*sink);
    } else {
        finish(lostTransferError(), true);
    }
}

bool HttpRequest::reserveInLane(std::uint64_t lane) {
    if (life_ != RequestLife::ready) return false;
    auto made = makeStart();
    auto* start = std::get_if<Start>(&made);
    if (start == nullptr) return false;
    auto sink = std::make_shared<Sink>(weak_from_this(), *start, Sink::Kind::reserved);
    sink_ = sink;
    transferId_ = NetworkThread::shared().reserve(std::move(start->exchange), std::move(sink), lane);
    life_ = RequestLife::reserved;
    return true;
}

bool HttpRequest::reservationTakenBack(const std::vector<std::uint64_t>& withdrawn) {
    if (life_ != RequestLife::reserved) return false;
    if (std::find(withdrawn.begin(), withdrawn.end(), transferId_) != withdrawn.end()) {
        life_ = RequestLife::ready;
        transferId_ = 0;
        return false;
    }
    run();
    return true;
}

void HttpRequest::reservationStarted() {
    if (life_ != RequestLife::reserved) return;
    run();
    if (auto queue = queue_.lock()) queue->reservationStarted(shared_from_this());
}

void HttpRequest::run() {
    life_ = RequestLife::running;
    keepAlive_ = shared_from_this();
    watchForALostTransfer();
}

void HttpRequest::stopTransfer() {
    if ((life_ == RequestLife::running || life_ == RequestLife::reserved) && transferId_ != 0) {
        NetworkThread::shared().cancel(transferId_);
    }
}

void HttpRequest::cancel() {
    if (life_ == RequestLife::ended) return;
    stopTransfer();
    cancelled_ = true;
    finish(cancelledError(), true);
}

void HttpRequest::clearDelegatesAndCancel() {
    delegate_.reset();
    completion_ = nullptr;
    failure_ = nullptr;
    if (life_ == RequestLife::ended) return;
    stopTransfer();
    cancelled_ = true;
    finish(cancelledError(), false);
}

void HttpRequest::watchForALostTransfer() {
    // Posted for this request, so that its end takes the look out of the loop.
    core::RunLoop::main().postDelayed(
        lostTransferLookSeconds(),
        [weak = weak_from_this()] {
            if (auto r = weak.lock()) r->lookForALostTransfer();
        },
        this);
}

double HttpRequest::lostTransferLookSeconds() const {
    if (std::isnan(timeoutSeconds_)) return kMostLostTransferLookSeconds;
    return std::clamp(timeoutSeconds_, kLeastLostTransferLookSeconds, kMostLostTransferLookSeconds);
}

void HttpRequest::lookForALostTransfer() {
    if (life_ != RequestLife::running) return;
    // The transfer is there, or its end is on the way: the thread keeps its time.
    if (!sink_.expired()) {
        watchForALostTransfer();
        return;
    }
    finish(lostTransferError(), true);
}

void HttpRequest::receivedHead(const HttpResponse& head) {
    if (life_ != RequestLife::running) return;
    response_ = head;
    if (auto delegate = delegate_.lock()) delegate->requestDidReceiveResponseHeaders(*this, response_.headers);
}

void HttpRequest::receivedProgress(double fraction) {
    if (life_ != RequestLife::running) return;
    if (auto delegate = delegate_.lock()) delegate->requestProgress(*this, fraction);
}

void HttpRequest::ended(Sink& sink) {
    if (life_ != RequestLife::running) return;
    auto end = sink.takeEnd();
    if (!end) return;
    if (end->head.statusCode != 0) response_ = std::move(end->head);
    responseData_ = std::move(end->body);
    finish(std::move(end->outcome), true);
}

void HttpRequest::finish(std::optional<core::Error> error, bool runCallbacks) {
    auto self = shared_from_this();
    keepAlive_.reset();
    waitedSink_.reset();
    life_ = RequestLife::ended;
    core::RunLoop::main().cancelDelayedCalls(this);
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
