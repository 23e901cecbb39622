#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <semaphore>
#include <string>

#include "platform/net/LoopbackWaitingRoom.h"

namespace net {

// A cpp-httplib server for programs that serve on 127.0.0.1 (the device preview, the local
// stand-ins). It differs from the library's defaults where those let one client or one other program
// take the server over:
// - it binds without SO_REUSEPORT, so a port another program serves on is an error instead of a
//   port shared with it, each answering part of the requests;
// - connections wait for their requests in a waiting room, without a thread, and a request (its
//   head, then its body) must arrive whole within a deadline: clients that open connections and
//   send nothing, or send a byte at a time, hold no thread and are soon closed;
// - it holds a bounded number of connections, those waiting for a request, for a thread or being
//   served together, and a few requests for each thread: past the one the oldest waiting
//   connection is closed, and when the process has no descriptor left, the oldest that has waited
//   longer than a client that sends at once needs; past the other the oldest waiting request is
//   refused (503);
// - a thread is a client's only while nobody else needs it: an answer waits for a client that
//   pauses as long as nginx's send_timeout would (kWriteTimeout without taking anything, unless
//   set), but once a whole request has waited 250 ms with no thread free, an answer whose client
//   takes least is ended for it (see LoopbackWaitingRoom::waitForClient): one that has taken
//   nothing since its socket filled, else the one that has waited longest for its client, once
//   that client has taken nothing for 750 ms. The socket reports room once its client has taken
//   half of the 128 KiB it keeps unsent, so a client reading steadily at 250 KB/s waits about a
//   quarter of a second at a time and keeps its answer. An answer ended either way has its
//   connection reset. A request waits for a thread 3 s at most
//   (LoopbackWaitingRoom::kQueueDeadline), then is refused (503): the last resort, when the
//   threads are held by other work or by clients that all read steadily;
// - a body must announce its length, up to the route's largest, and come uncompressed: it is
//   refused from the head, before the body is read or waited for, so nothing unbounded is read or
//   inflated. The library reads a body for every POST, PUT, PATCH and DELETE, so those must
//   announce one, if only 0. A head larger than 64 KiB or of more than 100 fields is refused (431),
//   and one whose lines end in a bare line feed (400);
// - an answer is written by the thread that runs its request, and waits for its client there.
//   Writing answers from the waiting room's one thread instead, under a budget of bytes, would
//   make a slow client cost bytes and no thread, but the library writes each answer itself (its
//   head, its content providers) on the request's thread, so the room would have to hold every
//   answer whole (a 16 MiB download) or write them in the library's stead. Ending the answer that
//   serves least when a request needs its thread keeps the library's writer, and a request is
//   still answered within about a second;
// - a thread waits for more of a body only while it holds one of a few places (a quarter of the
//   threads, at least one): when a large body comes slowly and every place is taken, its request
//   fails at once instead of holding a thread that other requests need;
// - its connections are closed on exec, so that a program started meanwhile does not hold them open.
// Its threads are its own: the library's task queue is replaced, and must stay so.
class LoopbackHttpServer : public httplib::Server {
public:
    // The write time-out, unless set otherwise: the longest an answer waits, while no request needs
    // its thread, for its client to take any of it. nginx's send_timeout: a client paused by a
    // busy web engine, a stopped process or a loaded phone gets its answer when it reads again.
    static constexpr std::chrono::seconds kWriteTimeout{60};

    struct Limits {
        // Threads that run requests once they have arrived.
        std::size_t threads = 8;
        // How long a request may take to arrive whole, from its connection opening or, on a kept
        // connection, from its first byte.
        std::chrono::milliseconds requestDeadline{std::chrono::seconds(5)};
        // The largest body a request to this path may carry.
        std::function<std::size_t(const std::string& path)> largestBody;
    };

    explicit LoopbackHttpServer(Limits limits);

    // Binds to 127.0.0.1 at `port` (0: a free one): the port bound, or nothing when it is taken or
    // the server cannot run (no threads, or no descriptor left for its waiting room).
    std::optional<int> bindLoopback(int port);
    // Runs after the body check, before routing (the library's pre-routing handler is taken by it).
    // It runs at most twice for a request: at most once in the waiting room, on the one thread
    // that watches every connection, when the request's head has come and before its body has
    // (only whether it answered counts there: the body is then not waited for), and once on the
    // request's thread, whose answer is sent. So it must decide from the head alone, quickly, and
    // have no side effect.
    void setRequestFilter(HandlerWithResponse filter) { filter_ = std::move(filter); }

private:
    // Takes connections into the waiting room until the server stops.
    void acceptConnections();
    bool process_and_close_socket(socket_t sock) override;
    void serve(LoopbackConnection& connection);
    HandlerResponse screen(const httplib::Request& req, httplib::Response& res) const;
    HandlerResponse check(const httplib::Request& req, httplib::Response& res) const;

    Limits limits_;
    // Places for threads waiting on a slow body.
    std::counting_semaphore<> slowBodies_;
    HandlerWithResponse filter_;
    LoopbackWaitingRoom room_;
};

}  // namespace net
