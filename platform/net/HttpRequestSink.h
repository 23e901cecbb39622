#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/Bytes.h"
#include "platform/core/Error.h"
#include "platform/net/DiskRoom.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/NetworkThread.h"

// HttpRequest's own parts on the network thread; only HttpRequest.cpp and HttpRequestSink.cpp see them.
namespace net {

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
// hands the head, progress and end to the main loop; the end also waits here for a caller that
// waits for it (`waitForEnd`), whoever takes it first. The caller also hears here that the thread
// let go of the transfer without an end.
class HttpRequest::Sink : public TransferListener, public std::enable_shared_from_this<HttpRequest::Sink> {
public:
    enum class Kind {
        // Tells its news on the main loop.
        asynchronous,
        // As asynchronous; the transfer was reserved, and its start goes with its news, in the
        // same task as each piece: the request runs before it hears any of it.
        reserved,
        // Tells nothing on the main loop: a caller waits for the end.
        synchronous,
    };
    struct End {
        HttpResponse head;
        core::Bytes body;
        std::optional<core::Error> outcome;
    };

    Sink(std::weak_ptr<HttpRequest> request, const Start& start, Kind kind);
    ~Sink() override;

    void transferResponse(const HttpResponse& response) override;
    bool transferData(const std::uint8_t* data, std::size_t size) override;
    bool transferEnded(const std::optional<core::Error>& error) override;
    void transferLetGo() override;
    // Ends a request that could not be sent, as its transfer's end would. Main thread.
    void endUnsent(core::Error error);

    // Waits until the end is here to take, or until the thread has let go of this listener without
    // one, when none will come; answers whether the end is here.
    bool waitForEnd();
    std::optional<End> takeEnd();

private:
    using Told = std::function<void(HttpRequest&)>;
    // Hands what the transfer told to the request on the main loop.
    void tell(Told told);
    void close(std::optional<core::Error> outcome);
    // Where the body goes, and what a body beyond `limit_` does.
    enum class BodyMode {
        file,           // into the download file; more fails the request and the file goes
        memoryRefused,  // into memory; more fails the request and nothing of the body stays
        memoryCut,      // into memory; more is cut off and the reply stands (a download's error page)
    };
    // Why the sink stopped taking the body itself, if it did.
    enum class StopReason { none, cut, refused, refusedDroppingFile };

    // Bounds the file by the least of what the reply announces and what the caller expects (the app's
    // download limit when neither says), or refuses a reply that announces more than the caller
    // expects or than the disk has room for; false when refused.
    bool limitFile(const HttpResponse& response, long long length);
    // Keeps the file to `fileSize` bytes; `bound` names where that size came from.
    void boundFile(long long fileSize, const char* bound);
    // The whole file's size as the reply announces it: the least of a 206's Content-Range total and
    // where the Content-Length ends the file; nothing when it announces neither.
    std::optional<long long> announcedFileSize(const HttpResponse& response, long long length) const;
    // Where a body of `length` bytes ends the file; a length no file could reach ends it at the
    // largest size rather than at a sum that wrapped.
    long long fileEnd(long long length) const;
    static core::Error noSpaceError();
    bool continuesFile(const HttpResponse& response) const;
    // A piece of the body would take it past `limit_`.
    void overflow(const std::uint8_t* data);
    void refuse(core::Error error);
    void refuseDroppingFile(core::Error error);

    std::weak_ptr<HttpRequest> request_;
    const Kind kind_;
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
    // What bounds the download file, named in the error when a server sends past it ("the app's
    // download limit of 100 bytes").
    std::string fileBound_;
    BodyMode mode_ = BodyMode::memoryRefused;
    StopReason stopReason_ = StopReason::none;
    std::FILE* file_ = nullptr;
    std::optional<core::Error> ownError_;
    HttpResponse head_;
    core::Bytes body_;
    // The latest progress, handed to the main thread by one post at a time: the body comes in pieces
    // of at most 16 KiB (libcurl's), thousands for a large download, and a post for each would cost
    // the network thread and the main thread more than the figure is worth.
    struct Progress {
        std::atomic<double> fraction{0};
        std::atomic<bool> posted{false};
    };
    const std::shared_ptr<Progress> progress_ = std::make_shared<Progress>();

    std::mutex mutex_;
    std::condition_variable endOrLetGo_;
    // From the end until it is taken.
    std::optional<End> end_;
    bool letGo_ = false;
};

}  // namespace net
