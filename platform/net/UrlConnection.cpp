/*
 * Runs an HTTP(S) request through NetworkThread and replays its events to a delegate on the main
 * loop. start checks the request and hands an Exchange and a Sink to NetworkThread. The Sink posts
 * each event as a closure that holds only a weak pointer and runs only while the connection is
 * running. While running, the connection holds a strong reference to itself; it is set in start
 * and dropped in stop, which both cancel and ended call.
 */
#include "platform/net/UrlConnection.h"

#include "platform/core/RunLoop.h"
#include "platform/net/NetworkError.h"
#include "platform/net/NetworkThread.h"
#include "platform/net/ReplySizeLimit.h"

namespace net {

// Hands every event over to the main loop, in the order they came. A reply beyond the app's size
// limit fails the connection; one that announces such a length fails before anything of it is told.
class UrlConnection::Sink : public TransferListener {
public:
    explicit Sink(std::weak_ptr<UrlConnection> connection)
        : connection_(std::move(connection)), limit_(maxReplyBytes()) {}

    void transferResponse(const HttpResponse& response) override {
        // An announced length above the limit stops the response from being posted; the size error
        // follows from transferEnded.
        if (limit_ && response.expectedContentLength() > static_cast<long long>(*limit_)) {
            tooLarge_ = true;
            return;
        }
        post([response](UrlConnection& c) { c.receivedResponse(response); });
    }
    bool transferData(const std::uint8_t* data, std::size_t size) override {
        // Once the limit is passed, every further piece is refused by returning false.
        if (tooLarge_) return false;
        received_ += size;
        // received_ counts every byte so far: with a limit of 1000, pieces of 600 and 600 reach
        // 1200, so the second piece is never posted.
        if (limit_ && received_ > *limit_) {
            tooLarge_ = true;
            return false;
        }
        post([piece = core::Bytes(data, data + size)](UrlConnection& c) { c.receivedData(piece); });
        return true;
    }
    bool transferEnded(const std::optional<core::Error>& error) override {
        // A size failure replaces whatever the transfer reported; the return is true only when the
        // connection ends without an error.
        const auto outcome = tooLarge_ ? std::optional(replyTooLargeError(*limit_)) : error;
        post([outcome](UrlConnection& c) { c.ended(outcome); });
        return !outcome;
    }

private:
    template <typename Event>
    void post(Event event) {
        NetworkThread::postToMain([connection = connection_, event = std::move(event)] {
            // Events for a connection that is gone, or posted before a cancel, are dropped here;
            // that is how cancel silences the delegate.
            if (auto c = connection.lock(); c && c->running_) event(*c);
        });
    }

    std::weak_ptr<UrlConnection> connection_;
    const std::optional<std::size_t> limit_;
    std::size_t received_ = 0;
    bool tooLarge_ = false;
};

std::shared_ptr<UrlConnection> UrlConnection::create(UrlRequest request, std::shared_ptr<UrlConnectionDelegate> delegate) {
    return std::make_shared<UrlConnection>(std::move(request), std::move(delegate));
}

UrlConnection::UrlConnection(UrlRequest request, std::shared_ptr<UrlConnectionDelegate> delegate)
    : request_(std::move(request)), delegate_(std::move(delegate)) {}

void UrlConnection::start() {
    // A connection starts at most once; later calls do nothing.
    if (started_) return;
    started_ = true;
    running_ = true;
    // Keeps the connection alive while it runs even if the caller drops it; shared_from_this needs
    // shared_ptr ownership, which create provides.
    keepAlive_ = shared_from_this();
    const auto url = Url::parse(request_.url);
    std::optional<core::Error> refusal;
    if (!url || (url->scheme() != "http" && url->scheme() != "https")) {
        refusal = networkError(NetworkErrorCode::invalidRequest, "The URL can't be used");
    } else if (!request_.headers.canBeSent()) {
        refusal = unsendableHeaderError();
    }
    // A refused request still ends through the main loop, so the delegate never hears a failure
    // from inside start.
    if (refusal) {
        std::weak_ptr<UrlConnection> weak = weak_from_this();
        core::RunLoop::main().post([weak, error = *refusal] {
            if (auto c = weak.lock(); c && c->running_) c->ended(error);
        });
        return;
    }
    Exchange exchange;
    exchange.method = request_.method;
    exchange.url = *url;
    exchange.headers = request_.headers;
    exchange.body = request_.body;
    exchange.timeoutSeconds = request_.timeoutSeconds;
    transferId_ = NetworkThread::shared().start(std::move(exchange), std::make_shared<Sink>(weak_from_this()));
}

void UrlConnection::cancel() {
    if (!running_) return;
    // transferId_ stays 0 when start refused the request, so there is no transfer to cancel.
    if (transferId_ != 0) NetworkThread::shared().cancel(transferId_);
    stop();
}

void UrlConnection::stop() {
    running_ = false;
    // Moving the self reference into a local keeps this object alive until stop returns, even when
    // it was the last owner.
    auto self = std::move(keepAlive_);
    delegate_.reset();
}

void UrlConnection::receivedResponse(const HttpResponse& response) {
    if (auto delegate = delegate_) delegate->connectionDidReceiveResponse(*this, response);
}

void UrlConnection::receivedData(const core::Bytes& data) {
    if (auto delegate = delegate_) delegate->connectionDidReceiveData(*this, data);
}

void UrlConnection::ended(const std::optional<core::Error>& error) {
    // Takes a reference and copies the delegate before stop clears both, so the callback runs on a
    // live object and a live delegate.
    auto self = shared_from_this();
    auto delegate = delegate_;
    stop();
    if (!delegate) return;
    if (error) {
        delegate->connectionDidFailWithError(*this, *error);
    } else {
        delegate->connectionDidFinishLoading(*this);
    }
}

}  // namespace net
