#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace net {

// A connection to a loopback server, closed when dropped, with the bytes it sent that no request
// has taken yet.
class LoopbackConnection {
public:
    explicit LoopbackConnection(int socket, std::size_t requestsLeft) : requestsLeft(requestsLeft), socket_(socket) {}
    LoopbackConnection(LoopbackConnection&& other) noexcept
        : received(std::move(other.received)),
          readBy(other.readBy),
          requestsLeft(other.requestsLeft),
          socket_(std::exchange(other.socket_, -1)) {}
    LoopbackConnection& operator=(LoopbackConnection&&) = delete;
    ~LoopbackConnection();

    int socket() const { return socket_; }

    std::string received;
    // When the request under way must have been read whole.
    std::chrono::steady_clock::time_point readBy;
    // How many more requests this connection may carry, the one under way among them.
    std::size_t requestsLeft;

private:
    int socket_;
};

// Where a loopback server's connections wait, without a thread, until their next request has
// arrived: one thread watches them all, and the server's threads run only requests whose head and
// (small) body are already here. A client that opens connections and sends nothing, or sends a
// byte at a time, holds no thread, and the one real user's requests are run as they come.
class LoopbackWaitingRoom {
public:
    using Clock = std::chrono::steady_clock;
    using Serve = std::function<void(LoopbackConnection)>;

    // Connections waiting at once. Past it the oldest is closed, not the newest refused, so that a
    // client's request that has just come in is never turned away by connections left open; it
    // stays well under the 1024 files a process may open by default.
    static constexpr std::size_t kMaxWaiting = 256;
    // A body up to this size is gathered before the request gets a thread: all of the preview's
    // input and the app's forms. A larger one (the camera's picture) is read on the thread, still
    // within the request's deadline.
    static constexpr std::size_t kGatheredBody = 64 << 10;
    // A head larger than this is no request of ours: its connection is closed.
    static constexpr std::size_t kLargestHead = 64 << 10;

    // `serve` runs on one of `threads` threads for each request that has arrived, which must do so
    // within `requestDeadline` of its connection opening or of its first byte on a kept connection.
    LoopbackWaitingRoom(std::size_t threads, Clock::duration requestDeadline, Serve serve);
    ~LoopbackWaitingRoom();
    LoopbackWaitingRoom(const LoopbackWaitingRoom&) = delete;
    LoopbackWaitingRoom& operator=(const LoopbackWaitingRoom&) = delete;

    // A new connection, waiting for its first request.
    void admit(LoopbackConnection connection);
    // A connection kept open after a request, waiting up to `idle` for the next one to begin.
    void keep(LoopbackConnection connection, Clock::duration idle);
    // A connection whose request was answered without reading its body: what the client still
    // sends is read and dropped for a moment, so that closing does not reset the connection and
    // lose the answer, and then it is closed.
    void drain(LoopbackConnection connection);
    // Closes the waiting connections and waits for the requests being run. Later arrivals are closed.
    void stop();

private:
    enum class Waiting { ForRequest, ForNextRequest, ToClose };
    struct Guest {
        LoopbackConnection connection;
        Waiting waiting;
        Clock::time_point deadline;
        std::size_t dropped = 0;
    };

    void enter(Guest guest);
    void watch();
    // Reads what came on the guest's connection: false when it is done waiting here.
    bool take(Guest& guest);
    // Hands the guest's request to a thread once it has arrived: false when it is done waiting here.
    bool settle(Guest& guest);

    const Clock::duration requestDeadline_;
    const Serve serve_;
    const int wake_;
    std::atomic<bool> stopping_ = false;
    std::mutex mutex_;
    std::vector<Guest> entering_;
    // Only the watching thread touches these, oldest first.
    std::deque<Guest> guests_;
    std::vector<char> chunk_;
    httplib::ThreadPool threads_;
    std::thread watcher_;
};

}  // namespace net
