/*
 * Wraps two libcurl calls of the shared library table so tests can observe and stall the process's
 * network thread. watchedCurl copies the real CurlLibrary once and swaps in watchedAddHandle and
 * watchedInfoRead, and a static initialiser registers the copy with NetworkThread. The hooks and
 * the PauseAfterEnd and TransferLog objects share one Watches record under its mutex: the objects
 * arm a watch by setting a path or prefix, and the hooks read it on the network thread. Reading a
 * matching transfer's end marks it, and the next empty read stops the thread until resume or a
 * 60-second deadline.
 */
#include "tests/platform/net/WatchedCurl.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "platform/net/CurlLibrary.h"
#include "platform/net/NetworkThread.h"
#include "platform/net/Transfer.h"

namespace watchedcurl {
namespace {

// Bounds both the test's wait for the pause and the network thread's wait for resume, so neither
// side can wait forever.
constexpr auto kDeadline = std::chrono::seconds(60);

// Written by the main thread and read by the network thread; every access in this file holds the
// mutex.
struct Watches {
    std::mutex mutex;
    std::condition_variable changed;

    // The pause; armed while `pausePath` is not empty.
    std::string pausePath;
    // The end to pause after has been handed to the thread.
    bool endHandedOut = false;
    // paused is set by the network thread once it stops and resumed by the main thread to release
    // it; both sides wait on `changed`.
    bool paused = false;
    bool resumed = false;

    // The log; armed while `logPrefix` is not empty.
    std::string logPrefix;
    std::vector<TransferLog::Entry> log;
};
Watches watches;

const net::CurlLibrary& realCurl() { return *net::CurlLibrary::shared(); }

// The thread's own record of the transfer a handle carries.
const net::Transfer& transferOf(CURL* easy) {
    // Reads the easy handle's private pointer back as a Transfer.
    net::Transfer* transfer = nullptr;
    realCurl().easy_getinfo(easy, CURLINFO_PRIVATE, &transfer);
    return *transfer;
}

void logIfWatched(TransferLog::Entry::Kind kind, const net::Transfer& transfer) {
    const std::string& url = transfer.exchange.url.text();
    // The caller must hold watches.mutex, as both callers do. Only URLs starting with the armed
    // prefix are logged, so another server's transfers in the same process leave the log alone.
    if (!watches.logPrefix.empty() && url.starts_with(watches.logPrefix)) watches.log.push_back({kind, url});
}

CURLMcode watchedAddHandle(CURLM* multi, CURL* easy) {
    {
        std::lock_guard lock(watches.mutex);
        // Logged before the handle goes to libcurl, so a transfer's handedOver entry comes before
        // any failed entry for it.
        logIfWatched(TransferLog::Entry::Kind::handedOver, transferOf(easy));
    }
    return realCurl().multi_add_handle(multi, easy);
}

CURLMsg* watchedInfoRead(CURLM* multi, int* queued) {
    // The real read happens first and outside the lock; only the bookkeeping below is serialised
    // with the test's thread.
    CURLMsg* message = realCurl().multi_info_read(multi, queued);
    std::unique_lock lock(watches.mutex);
    if (message != nullptr) {
        // Messages other than DONE pass through untouched.
        if (message->msg != CURLMSG_DONE) return message;
        const net::Transfer& transfer = transferOf(message->easy_handle);
        if (message->data.result != CURLE_OK) logIfWatched(TransferLog::Entry::Kind::failed, transfer);
        // Matches on the path alone, and only marks the end; the stop itself waits for the empty
        // read that closes the pass.
        if (!watches.pausePath.empty() && transfer.exchange.url.path() == watches.pausePath) watches.endHandedOut = true;
        return message;
    }
    // Asked again once every end of the pass is in: the thread has taken the watched one in.
    if (watches.endHandedOut) {
        // Clearing the mark first makes one end cause one pause. wait_for releases the lock while
        // blocked, so the main thread can see paused and later set resumed.
        watches.endHandedOut = false;
        watches.paused = true;
        watches.changed.notify_all();
        watches.changed.wait_for(lock, kDeadline, [] { return watches.resumed; });
        watches.paused = false;
    }
    return nullptr;
}

const net::CurlLibrary* watchedCurl(std::string* whyNot) {
    // Built on the first call only: whyNot is filled just then, and if no shared library exists
    // every later call also answers null.
    static const std::optional<net::CurlLibrary> watched = [whyNot]() -> std::optional<net::CurlLibrary> {
        const net::CurlLibrary* shared = net::CurlLibrary::shared(whyNot);
        if (shared == nullptr) return std::nullopt;
        net::CurlLibrary library = *shared;
        library.multi_add_handle = watchedAddHandle;
        library.multi_info_read = watchedInfoRead;
        return library;
    }();
    return watched ? &*watched : nullptr;
}

// Before main, so before any test makes the process's network thread.
[[maybe_unused]] const bool installed = [] {
    net::NetworkThread::openSharedWith(watchedCurl);
    return true;
}();

}  // namespace

// Clears endHandedOut and resumed, so state left by an earlier pause can neither start nor release
// this one.
PauseAfterEnd::PauseAfterEnd(std::string path) {
    std::lock_guard lock(watches.mutex);
    watches.pausePath = std::move(path);
    watches.endHandedOut = false;
    watches.resumed = false;
}

// Destruction always resumes, so a test that stops early still lets the network thread go on.
PauseAfterEnd::~PauseAfterEnd() { resume(); }

bool PauseAfterEnd::waitUntilPaused() {
    std::unique_lock lock(watches.mutex);
    // Answers false when the deadline passes with no pause.
    return watches.changed.wait_for(lock, kDeadline, [] { return watches.paused; });
}

void PauseAfterEnd::resume() {
    {
        std::lock_guard lock(watches.mutex);
        watches.resumed = true;
        // Clearing the path disarms the watch, so no later end with that path pauses the thread
        // again.
        watches.pausePath.clear();
    }
    watches.changed.notify_all();
}

TransferLog::TransferLog(std::string urlPrefix) {
    std::lock_guard lock(watches.mutex);
    watches.logPrefix = std::move(urlPrefix);
    // Arming clears old entries, so entries() shows only what happened since this log was made.
    watches.log.clear();
}

TransferLog::~TransferLog() {
    std::lock_guard lock(watches.mutex);
    // Existing entries stay, but none are added once the prefix is cleared.
    watches.logPrefix.clear();
}

std::vector<TransferLog::Entry> TransferLog::entries() const {
    std::lock_guard lock(watches.mutex);
    // Returns a copy taken under the lock, so the caller can read it while the network thread goes
    // on logging.
    return watches.log;
}

}  // namespace watchedcurl
