#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace testsupport {

// A request as the loopback server received it. Path and query are as sent, still escaped.
struct ReceivedRequest {
    std::string method;
    std::string path;
    std::string query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name (any case).
    std::optional<std::string> header(std::string_view name) const;
};

// What the server answers to one request.
struct ScriptedReply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    // Extra headers, "Set-Cookie" among them, sent as given.
    std::vector<std::pair<std::string, std::string>> headers;
    // Waits this long (real time) before answering; cut short when the server stops.
    double delaySeconds = 0;
    // Waits until `release()` (or the server stops) before answering.
    bool hold = false;
    // Announces the whole body, sends only this many bytes of it, then drops the connection.
    std::optional<std::size_t> dropAfter;
    // Sends the body one byte at a time, this long (real time) apart; cut short when the server stops.
    std::optional<double> trickleSeconds;
    // Sends the head and this many bytes of the body, then the rest once `release()` is called; the
    // reply counts as held meanwhile.
    std::optional<std::size_t> pauseAfter;
    // Sends the body (or filler when it is empty) over and over in chunks, announcing no length,
    // until the client goes, the server stops, or `kForeverCapBytes` went (so a client that takes
    // it all still ends).
    bool forever = false;
    static constexpr std::size_t kForeverCapBytes = 256u << 20;
    // With `forever`: announces this Content-Length, whatever it then sends.
    std::optional<std::uint64_t> announcedLength;

    ScriptedReply& withStatus(int code) { status = code; return *this; }
    ScriptedReply& withBody(std::string text) { body = std::move(text); return *this; }
    ScriptedReply& withContentType(std::string type) { contentType = std::move(type); return *this; }
    ScriptedReply& withHeader(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    ScriptedReply& withDelay(double seconds) { delaySeconds = seconds; return *this; }
    ScriptedReply& held() { hold = true; return *this; }
    ScriptedReply& droppingAfter(std::size_t bytes) { dropAfter = bytes; return *this; }
    ScriptedReply& trickling(double secondsPerByte) { trickleSeconds = secondsPerByte; return *this; }
    ScriptedReply& pausingAfter(std::size_t bytes) { pauseAfter = bytes; return *this; }
    ScriptedReply& sendingForever() { forever = true; return *this; }
    ScriptedReply& announcing(std::uint64_t length) { announcedLength = length; return *this; }
};

// An HTTP server on 127.0.0.1 at a free port, running in the test's process. A test scripts its
// routes and reads back what the client sent. Unscripted paths answer 404.
class LoopbackServer {
public:
    using Script = std::function<ScriptedReply(const ReceivedRequest&)>;

    LoopbackServer();
    ~LoopbackServer();
    // The test program's one server, started over (`reset`) for the calling test. The app reads the
    // server's address from its settings once per process, so a program whose tests run whole in
    // one process and each set those settings keeps one server for all of them.
    static LoopbackServer& ofThisProgram();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `pathAndQuery`.
    std::string url(std::string_view pathAndQuery) const;

    // Answers `method` requests to `path` (no query) with the reply, or with what the script makes
    // of each request. A method of "*" answers every method.
    void route(std::string method, std::string path, ScriptedReply reply);
    void route(std::string method, std::string path, Script script);

    // Every request received so far, in the order they arrived.
    std::vector<ReceivedRequest> requests() const;
    std::size_t requestCount() const;
    // The requests received for `path`.
    std::vector<ReceivedRequest> requestsFor(std::string_view path) const;

    // On by default: every request received, and every reply held, wakes the main loop, so that a
    // test waiting there for what the server saw looks again. A benchmark that waits only for its
    // own replies turns it off, so that the server never wakes the loop being measured.
    void setWakesMainLoop(bool wakes) { wakesMainLoop_ = wakes; }

    // Lets every held reply go, and every later one too.
    void release();
    // Starts over for the next test of a program that keeps one server for all its tests: no
    // routes, no requests received, replies held again from now on, and those held so far go.
    void reset();
    // How many replies are being held now.
    std::size_t heldCount() const;

private:
    void handle(const ReceivedRequest& request, ScriptedReply& reply);
    // Waits this long, or less when the server stops; false when it stops.
    bool pause(double seconds);
    void wakeMainLoop() const;
    // Counts as held until `release()`; answers false when the server stops instead.
    bool waitForRelease(std::unique_lock<std::mutex>& lock);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> wakesMainLoop_{true};

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::pair<std::string, std::string>, Script> routes_;
    std::vector<ReceivedRequest> received_;
    std::size_t held_ = 0;
    bool released_ = false;
    bool stopping_ = false;
    // Counts resets: a reply held before one goes with it.
    std::size_t round_ = 0;
};

}  // namespace testsupport
