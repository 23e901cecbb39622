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
// - a whole request waits for a thread for 3 s at most (LoopbackWaitingRoom::kQueueDeadline),
//   then is refused (503), however slow the answers ahead of it;
// - a body must announce its length, up to the route's largest, and come uncompressed: it is
//   refused from the head, before the body is read or waited for, so nothing unbounded is read or
//   inflated. The library reads a body for every POST, PUT, PATCH and DELETE, so those must
//   announce one, if only 0. A head larger than 64 KiB or of more than 100 fields is refused (431),
//   and one whose lines end in a bare line feed (400);
// - an answer ends when its client takes none of it for the write time-out (kWriteTimeout unless
//   set), or takes it slower than kMinimumRate, which a credit of kRateWindow absorbs: a client
//   that keeps reading gets its answer however long it is, and one that takes nothing, or a
//   little now and then, frees its thread soon;
// - a thread waits for more of a body only while it holds one of a few places (a quarter of the
//   threads, at least one): when a large body comes slowly and every place is taken, its request
//   fails at once instead of holding a thread that other requests need;
// - its connections are closed on exec, so that a program started meanwhile does not hold them open.
// Its threads are its own: the library's task queue is replaced, and must stay so.
class LoopbackHttpServer : public httplib::Server {
public:
    // The write time-out, unless set otherwise: the longest an answer waits for its client to take
    // any of it. A reading client on the loopback takes some within milliseconds, and the socket
    // has room again after every 128 KiB or so it takes, every half second for a reader of
    // 250 KB/s: 2 s leaves that reader four times the time it needs, and frees every thread held by
    // clients that take nothing, however often they ask again, within 2 s, so that they keep a
    // request of the one real user waiting little.
    static constexpr std::chrono::seconds kWriteTimeout{2};
    // Bytes a second an answer's client must take on average (as Apache's MinRate). Every wait for
    // room draws on a credit of at most kRateWindow, which each byte taken refills by
    // 1/kMinimumRate s: once the socket is full, a client taking a fraction f of the rate keeps the
    // thread kRateWindow / (1 - f), about the window for one that takes little, and a steady one at
    // 250 KB/s never runs short. The window is the 5 s an answer could wait in all before, so a
    // client that takes little holds a thread no longer than it could then.
    static constexpr std::size_t kMinimumRate = 64 << 10;
    static constexpr std::chrono::seconds kRateWindow{5};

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
