#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Bytes.h"
#include "platform/core/Error.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Value.h"
#include "platform/net/Cookie.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/Redirects.h"
#include "platform/net/RequestLife.h"
#include "platform/net/TransferLanes.h"

namespace net {

class NetworkQueue;

// One HTTP request and its reply. Made, set up, started and answered on the main thread; the
// transfer itself runs on the network thread (its life: RequestLife.h). Any reply, whatever its
// status, finishes the request; only a failed transfer (no connection, time-out, cancellation)
// fails it.
//
// A started request keeps itself alive until its callbacks have run, so its owner may let go of it.
class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    using Completion = std::function<void(HttpRequest& request)>;
    using Failure = std::function<void(HttpRequest& request, const core::Error& error)>;

    // The URL text is used as it is, without escaping.
    static std::shared_ptr<HttpRequest> create(std::string url);
    virtual ~HttpRequest();

    const std::string& url() const { return url_; }
    void setRequestMethod(std::string method) { method_ = std::move(method); }
    const std::string& requestMethod() const { return method_; }
    void addRequestHeader(std::string name, std::string value) { headers_.set(name, std::move(value)); }
    const HttpHeaders& requestHeaders() const { return headers_; }
    void setPostBody(core::Bytes body) { body_ = std::move(body); }
    const core::Bytes& postBody() const { return body_; }
    // Seconds during which nothing moves before the request fails with a time-out. 60 by default.
    // A request that is not a download also times out when it has not ended within the app's
    // deadline (the setting "network.requestDeadlineSeconds"), however steadily its reply trickles.
    void setTimeOutSeconds(double seconds) { timeoutSeconds_ = seconds; }
    double timeOutSeconds() const { return timeoutSeconds_; }
    // Order within a queue: higher first (the platform's scale: -8 very low, 0 normal, 4 high, 8 very high).
    void setQueuePriority(int priority) { priority_ = priority; }
    int queuePriority() const { return priority_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    void setUserInfo(core::Value userInfo) { userInfo_ = std::move(userInfo); }
    const core::Value& userInfo() const { return userInfo_; }
    // Nothing (the default): the shared cookie store's cookies are sent and the reply's are kept
    // there. A list: exactly the ones of it that match the URL are sent, and the store is not touched.
    void setRequestCookies(std::optional<std::vector<Cookie>> cookies) { requestCookies_ = std::move(cookies); }
    const std::optional<std::vector<Cookie>>& requestCookies() const { return requestCookies_; }
    // Followed by default; an unfollowed redirect finishes the request with its 3xx reply.
    void setRedirects(Redirects rule) { redirects_ = rule; }

    // Downloads to a file: the body grows in the temporary file (the destination with ".download"
    // appended when none is set) and replaces the destination once the whole body is there. With
    // resume allowed, a partial temporary file is continued by a range request; a reply that starts
    // over (200) starts the file over. Only a 200 reply's body, or a 206 reply's whose Content-Range
    // starts where the partial file ends, goes to the file; a 206 that starts anywhere else fails the
    // request and leaves the partial file alone, and any other reply finishes with at most the first
    // `kErrorBodyBytes` of its body in memory (the rest is not read).
    //
    // The file never grows beyond the least of the size the reply announces (Content-Length, or the
    // total of its Content-Range) and the expected size the caller knows from elsewhere (a
    // catalogue's figure), nor, when neither is known, beyond the app's download limit
    // (`maxDownloadBytes()`, ReplySizeLimit.h); nor does it take the disk's last free space
    // (DiskRoom). A reply that announces more than the expected size or than the disk has room for,
    // and a server that sends more than the file may hold, fail the request, and the temporary file
    // goes, resume or not.
    //
    // A request that is not a download takes at most `maxReplyBytes()` of body (ReplySizeLimit.h).
    void setDownloadDestinationPath(std::filesystem::path path) { destination_ = std::move(path); }
    const std::optional<std::filesystem::path>& downloadDestinationPath() const { return destination_; }
    void setTemporaryFileDownloadPath(std::filesystem::path path) { temporary_ = std::move(path); }
    std::optional<std::filesystem::path> temporaryFileDownloadPath() const;
    void setAllowResumeForFileDownloads(bool allow) { allowResume_ = allow; }
    bool allowResumeForFileDownloads() const { return allowResume_; }
    void setExpectedDownloadSize(std::optional<long long> bytes) { expectedDownloadSize_ = bytes; }
    static constexpr std::size_t kErrorBodyBytes = 64 * 1024;
    void removeTemporaryDownloadFile();

    // The completion runs when a reply came, the failure when the transfer failed; each after the
    // delegate has heard of it. Both are dropped once the request ends.
    void setCompletionBlock(Completion completion) { completion_ = std::move(completion); }
    void setFailedBlock(Failure failure) { failure_ = std::move(failure); }
    void setDelegate(std::weak_ptr<HttpRequestDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::weak_ptr<HttpRequestDelegate>& delegate() const { return delegate_; }

    // Starts the transfer and returns; callbacks come later on the main thread.
    void startAsynchronous();
    // Blocks the calling thread until the request ends, then runs its callbacks there, whatever
    // its state: one not started goes out; one running already (started asynchronously, or by its
    // queue) is waited for, and what it told that the main loop has not run yet (its head, its
    // progress) is not heard; one ended returns at once. The network thread never waits for the
    // caller, so this is safe on the main thread.
    void startSynchronous();
    // Ends the request now with the cancellation error, through the failure callbacks.
    void cancel();
    // Ends the request now; no callback runs.
    void clearDelegatesAndCancel();

    bool isExecuting() const { return life_ == RequestLife::running; }
    bool isFinished() const { return life_ == RequestLife::ended; }
    bool isCancelled() const { return cancelled_; }

    // The reply (empty until it came).
    int responseStatusCode() const { return response_.statusCode; }
    const HttpHeaders& responseHeaders() const { return response_.headers; }
    const std::vector<Cookie>& responseCookies() const { return response_.cookies; }
    // The URL the reply came from, after redirects.
    const std::string& responseUrl() const { return response_.url; }
    // The body; for a download the body went to the file instead.
    const core::Bytes& responseData() const { return responseData_; }
    // The body as UTF-8 text, read in the reply's charset (UTF-8 when it names none); nothing when
    // there is no body or it does not read in that charset.
    std::optional<std::string> responseString() const;
    const std::optional<core::Error>& error() const { return error_; }

protected:
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

public:
    HttpRequest(ConstructionKey, std::string url);

protected:
    // Lets a subclass shape what goes on the wire (form fields) just before the request starts.
    virtual void prepare(std::string& url, HttpHeaders& headers, core::Bytes& body) const;

private:
    friend class NetworkQueue;
    class Sink;
    using InHeldLane = TransferLanes::InHeldLane;

    struct Start;
    // What goes on the wire, or why it can't go.
    std::variant<Start, core::Error> makeStart();
    void setQueue(std::weak_ptr<NetworkQueue> queue) { queue_ = std::move(queue); }
    // Starts a ready request's transfer in `lane` (0: none; a queue's lane: see NetworkThread::start).
    // With `InHeldLane::wait` its news comes on the main loop; otherwise a caller waits for its end
    // (`awaitEnd`), and the start cannot wait in a held lane.
    void startInLane(std::uint64_t lane, InHeldLane inHeldLane);
    // For a queue: `startSynchronous` in its lane. One not started starts as `startInLane`; one
    // running already may not wait in the held lane either, now that its caller waits for it.
    void startSynchronouslyInLane(std::uint64_t lane, InHeldLane inHeldLane);
    // Blocks until a running request's transfer ends, or the network thread lets go of it without
    // an end (a lost transfer), and ends the request here.
    void awaitEnd();
    bool isReserved() const { return life_ == RequestLife::reserved; }
    // For a queue: the request starts on the network thread the moment a transfer of the lane ends
    // well. Answers whether it could be set up (one that cannot is left to start as usual).
    bool reserveInLane(std::uint64_t lane);
    // For a queue that took its lane's reservations back (`withdrawn`: those that had not
    // started): answers whether this one started meanwhile; it then runs.
    bool reservationTakenBack(const std::vector<std::uint64_t>& withdrawn);
    // The network thread started the reservation; told with each piece of its transfer's news.
    void reservationStarted();
    void run();
    // Stops the transfer on the network thread, running or reserved.
    void stopTransfer();
    // What the transfer tells, on the main loop.
    void receivedHead(const HttpResponse& head);
    void receivedProgress(double fraction);
    void ended(Sink& sink);
    // The network thread times out the transfers it has, and lets go of one without an end only when
    // asked to (a cancellation, a withdrawal). Were a running request's transfer gone all the same,
    // a caller waiting for it synchronously hears so at once from its listener; otherwise its
    // time-out still ends it: looked at each time the time-out passes on the main loop's clock, a
    // tenth of a second apart at the least and an hour at the most, which is also the wait of a
    // time-out that is none (NaN).
    void watchForALostTransfer();
    void lookForALostTransfer();
    double lostTransferLookSeconds() const;
    void finish(std::optional<core::Error> error, bool runCallbacks);

    std::string url_;
    std::string method_ = "GET";
    HttpHeaders headers_;
    core::Bytes body_;
    double timeoutSeconds_ = 60.0;
    int priority_ = 0;
    int tag_ = 0;
    core::Value userInfo_;
    std::optional<std::vector<Cookie>> requestCookies_;
    Redirects redirects_ = Redirects::follow;
    std::optional<std::filesystem::path> destination_;
    std::optional<std::filesystem::path> temporary_;
    bool allowResume_ = false;
    std::optional<long long> expectedDownloadSize_;

    Completion completion_;
    Failure failure_;
    std::weak_ptr<HttpRequestDelegate> delegate_;
    std::weak_ptr<NetworkQueue> queue_;

    RequestLife life_ = RequestLife::ready;
    bool cancelled_ = false;
    // The transfer on the network thread, reserved or started; 0 before it has one, or when it could
    // not be sent.
    std::uint64_t transferId_ = 0;
    // The transfer's listener: held by the network thread while the transfer is there, by the end it
    // hands over until that has been heard here, and by a caller waiting for that end.
    std::weak_ptr<Sink> sink_;
    // A synchronous start's listener, from the start until its caller waits on it: the transfer may
    // end, and the thread let go of the listener, before then.
    std::shared_ptr<Sink> waitedSink_;
    std::shared_ptr<HttpRequest> keepAlive_;

    HttpResponse response_;
    core::Bytes responseData_;
    std::optional<core::Error> error_;
};

}  // namespace net
