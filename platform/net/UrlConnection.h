#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Bytes.h"
#include "platform/core/Error.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/HttpResponse.h"

namespace net {

class UrlConnection;

// What a connection asks for. Cookies come from and go to the shared store.
struct UrlRequest {
    std::string url;
    std::string method = "GET";
    HttpHeaders headers;
    core::Bytes body;
    double timeoutSeconds = 60.0;
};

// Hears a connection's events on the main thread, in this order: the response, the data as it
// comes, then either the failure or the finish.
class UrlConnectionDelegate {
public:
    virtual ~UrlConnectionDelegate() = default;
    virtual void connectionDidReceiveResponse(UrlConnection&, const HttpResponse&) {}
    virtual void connectionDidReceiveData(UrlConnection&, const core::Bytes&) {}
    virtual void connectionDidFailWithError(UrlConnection&, const core::Error&) {}
    virtual void connectionDidFinishLoading(UrlConnection&) {}
};

// A streaming request: the body arrives piece by piece, at most `maxReplyBytes()` of it in all
// (ReplySizeLimit.h); a longer one fails the connection with that error. A running connection keeps
// itself and its delegate alive until it ends or is cancelled. Main thread only.
class UrlConnection : public std::enable_shared_from_this<UrlConnection> {
public:
    static std::shared_ptr<UrlConnection> create(UrlRequest request, std::shared_ptr<UrlConnectionDelegate> delegate);
    UrlConnection(UrlRequest request, std::shared_ptr<UrlConnectionDelegate> delegate);

    void start();
    // Stops the transfer; the delegate hears nothing more.
    void cancel();

    const UrlRequest& request() const { return request_; }
    bool isRunning() const { return running_; }

private:
    class Sink;
    void receivedResponse(const HttpResponse& response);
    void receivedData(const core::Bytes& data);
    void ended(const std::optional<core::Error>& error);
    void stop();

    UrlRequest request_;
    std::shared_ptr<UrlConnectionDelegate> delegate_;
    std::shared_ptr<UrlConnection> keepAlive_;
    bool running_ = false;
    bool started_ = false;
    std::uint64_t transferId_ = 0;
};

}  // namespace net
