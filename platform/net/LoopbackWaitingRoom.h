#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace net {

// A connection to a loopback server, closed when dropped, with the bytes it sent that no request
// has taken yet.
class LoopbackConnection {
public:
    // What becomes of the connection once its request is served.
    enum class Then {
        Close,
        // It waits for its next request.
        Keep,
        // Its request was answered without reading its body: what the client still sends is read and
        // dropped for a moment, so that closing does not reset the connection and lose the answer.
        Drain,
    };

    explicit LoopbackConnection(int socket, std::size_t requestsLeft) : requestsLeft(requestsLeft), socket_(socket) {}
    LoopbackConnection(LoopbackConnection&& other) noexcept
        : received(std::move(other.received)),
          readBy(other.readBy),
          requestsLeft(other.requestsLeft),
          then(other.then),
          keptFor(other.keptFor),
          socket_(std::exchange(other.socket_, -1)) {}
    LoopbackConnection& operator=(LoopbackConnection&&) = delete;
    ~LoopbackConnection();

    int socket() const { return socket_; }

    std::string received;
    // When the request under way must have been read whole.
    std::chrono::steady_clock::time_point readBy;
    // How many more requests this connection may carry, the one under way among them.
    std::size_t requestsLeft;
    Then then = Then::Close;
    // How long a kept connection waits for its next request to begin.
    std::chrono::steady_clock::duration keptFor{};

private:
    int socket_;
};

// Where a loopback server's connections wait, without a thread, until their next request has
// arrived: one thread watches them all, and the server's threads run only requests whose head and
// (small) body are already here, or whose head alone is refused. A client that opens connections
// and sends nothing, or sends a byte at a time, holds no thread, and the one real user's requests
// are run as they come.
class LoopbackWaitingRoom {
public:
    using Clock = std::chrono::steady_clock;
    // Serves the connection's request and sets what becomes of the connection then.
    using Serve = std::function<void(LoopbackConnection&)>;
    // Whether the server answers a request with this head (its method, path and fields) without
    // reading its body: it then needs no more of the request.
    using AnsweredFromHead = std::function<bool(const httplib::Request& head)>;

    // Connections held at once: waiting here, waiting for a thread, being served, or just accepted.
    // Near it the oldest waiting here is closed to make room, not the newest refused, so that a
    // client's request that has just come in is never turned away by connections left open; it
    // stays well under the 1024 files a process may open by default.
    static constexpr std::size_t kMaxConnections = 256;
    // Requests waiting for a thread, for each thread. Past it the oldest is refused (503), so that
    // a request that has just come in waits behind a few others only.
    static constexpr std::size_t kQueuedPerThread = 4;
    // How long a whole request waits for a thread, with none free, before one is freed for it by
    // ending an answer waiting for its client (see waitForClient): long enough for a thread about
    // to finish to take it instead, short enough that it is answered within about a second.
    static constexpr std::chrono::milliseconds kLetGoAfter{250};
    // How long a client that has taken some of its answer must have taken none before its answer
    // may be ended for a request: one that reads steadily, 250 KB/s say, frees room every quarter
    // of a second, and is let go only once it stalls for three times as long.
    static constexpr std::chrono::milliseconds kIdleReader{750};
    // How long a whole request waits for a thread before it is refused (503): the last resort, when
    // the threads are held by work other than answers waiting for their clients, or no answer can
    // be ended in time. A person is answered or refused before they give up.
    static constexpr std::chrono::seconds kQueueDeadline{3};
    // How long a connection is given to send its request before, at the process's file limit, it
    // may be closed to take the next one in: a client that sends at once, even on a busy machine,
    // is never the one closed.
    static constexpr std::chrono::seconds kFreshRequestTime{1};
    // A body up to this size is gathered before the request gets a thread: all of the preview's
    // input and the app's forms. A larger one (the camera's picture) is read on the thread, still
    // within the request's deadline.
    static constexpr std::size_t kGatheredBody = 64 << 10;
    // A head larger than this, or of more fields, is no request of ours: it is refused (431) and its
    // connection closed. The fields are counted before any is read, so a head costs the watching
    // thread a search of its bytes and the reading of a few fields at most.
    static constexpr std::size_t kLargestHead = 64 << 10;
    static constexpr std::size_t kMostFields = 100;

    // `serve` runs on one of `threads` threads for each request that has arrived, which must do so
    // within `requestDeadline` of its connection opening or of its first byte on a kept connection.
    // `answeredFromHead` runs on the watching thread, once for each request, when its head has come.
    LoopbackWaitingRoom(std::size_t threads, Clock::duration requestDeadline, AnsweredFromHead answeredFromHead,
                        Serve serve);
    ~LoopbackWaitingRoom();
    LoopbackWaitingRoom(const LoopbackWaitingRoom&) = delete;
    LoopbackWaitingRoom& operator=(const LoopbackWaitingRoom&) = delete;

    // Whether the room runs: not when it was given no thread, or no descriptor was left to wake its
    // watching thread with (the process at its file limit). A room that does not run closes every
    // connection it is given.
    bool started() const { return wake_ >= 0; }

    // A new connection, waiting for its first request. Waits, if need be, until the room has made
    // room for the next one.
    void admit(LoopbackConnection connection);
    // Closes the oldest connection waiting here for its request, for a process out of descriptors to
    // take the next one in, if it has waited for longer than kFreshRequestTime. Waits until it is
    // closed; false when none is that old.
    bool closeOldestWaiting();
    // Waits, on a thread serving `socket`, up to `timeout` for its client to take some of the answer
    // the thread writes, once the socket is full. A thread is a client's only while nobody else
    // needs it: for each whole request that has waited kLetGoAfter for a thread, with none free,
    // the room ends one answer that waits for its client: one whose client has taken nothing since
    // its socket first filled (`clientTookSome` false), else the one that has waited longest, if
    // its client has taken nothing for kIdleReader. False when the answer is ended, by the room or
    // by the time-out, the connection then reset: the client learns at once, and the system does
    // not hold the unsent part for it.
    bool waitForClient(int socket, bool clientTookSome, Clock::duration timeout);
    // Closes the connections held and waits for the requests being run. Later arrivals are closed.
    void stop();

private:
    enum class Waiting { ForRequest, ForNextRequest, ToClose };
    struct Guest {
        LoopbackConnection connection;
        Waiting waiting;
        Clock::time_point deadline;
        Clock::time_point since = Clock::now();
        std::size_t dropped = 0;
        // How much of what the request sent was searched for the end of its head, and once that is
        // found, how much makes the request whole: its head is read once, however many chunks come.
        std::size_t searched = 0;
        std::optional<std::size_t> wholeAt{};
    };
    // A whole request waiting for a thread.
    struct Queued {
        LoopbackConnection connection;
        Clock::time_point since;
    };
    // An answer waiting for its client (see waitForClient).
    struct Waiter {
        int socket;
        bool clientTookSome;
        Clock::time_point since;
        // Ended by the room: its thread is being freed.
        bool ended = false;
    };
    // A head whose lines end in a bare line feed is refused at once: the server reads only CR LF, and
    // would otherwise wait for the end of a head that never comes.
    enum class Arrival { Partial, Whole, HeadTooLarge, BareLineFeed };

    // Where a served connection goes next; called with the lock held.
    void comeBack(LoopbackConnection connection);
    // Refuses the requests that have waited for a thread past their deadline; under the lock. When
    // the next is due to be refused.
    Clock::time_point refuseOverdue();
    // Ends the answers, waiting for their clients, that requests waiting for a thread need; under
    // the lock. When one may next be ended.
    Clock::time_point letGo();
    // Closes the oldest connections waiting here while the room is full, and those the accept loop
    // asked for; under the lock.
    void makeRoom();
    // Answers a queued request "503" and holds its connection until the client has read it.
    void refuseQueued(Queued queued);
    // Ends the answers on the guest's connection: what the client still sends is read and dropped
    // for a moment, so that closing does not reset the connection and lose the answer.
    static void drain(Guest& guest);
    void watch();
    void work();
    // Reads what came on the guest's connection: false when it is done waiting here.
    bool take(Guest& guest);
    // Hands the guest's request to a thread once it has arrived: false when it is done waiting here.
    bool settle(Guest& guest);
    Arrival arrival(Guest& guest) const;
    // How much of the body the room gathers before the request with this head gets a thread.
    std::size_t bodyGathered(const httplib::Request& head) const;
    // Whether the connections held leave no room for one more to come in; under the lock.
    bool full() const;

    const Clock::duration requestDeadline_;
    const std::size_t threadCount_;
    const std::size_t maxQueued_;
    const AnsweredFromHead answeredFromHead_;
    const Serve serve_;
    const int wake_;
    std::atomic<bool> stopping_ = false;
    std::mutex mutex_;
    std::condition_variable queued_;
    // Told whenever connections held may have become fewer.
    std::condition_variable roomMade_;
    // Under the lock: connections that come to wait here, requests waiting for a thread, oldest
    // first, and how many are being served.
    std::vector<Guest> entering_;
    std::deque<Queued> queue_;
    std::size_t serving_ = 0;
    // Answers waiting for their clients, and those ended until their threads come back.
    std::vector<Waiter> waiters_;
    // Whether the accept loop has asked for the oldest waiting here to be closed, and whether the
    // last it asked for was.
    bool closeAsked_ = false;
    bool closed_ = false;
    // How many guests the watching thread holds, as it last said; never fewer than it holds.
    std::size_t guestsHeld_ = 0;
    // Only the watching thread touches these, oldest first.
    std::deque<Guest> guests_;
    std::vector<char> chunk_;
    std::vector<std::thread> threads_;
    std::thread watcher_;
};

}  // namespace net
