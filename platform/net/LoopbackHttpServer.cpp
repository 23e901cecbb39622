#include "platform/net/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <semaphore>
#include <thread>

#include "platform/core/Value.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

// Bytes written and not yet sent that make a connection's socket full. With this few, the socket
// has room again as soon as the client takes a part of the answer; with the system's own buffers
// of several MiB it stays full for seconds while a steady client reads.
constexpr int kUnsentBytes = 128 << 10;

// One of the server's places for a thread that waits for more of a body, held while it waits;
// none when every place is taken.
class SlowBodyPlace {
public:
    explicit SlowBodyPlace(std::counting_semaphore<>& places) : places_(places.try_acquire() ? &places : nullptr) {}
    ~SlowBodyPlace() {
        if (places_ != nullptr) places_->release();
    }
    SlowBodyPlace(const SlowBodyPlace&) = delete;
    SlowBodyPlace& operator=(const SlowBodyPlace&) = delete;
    explicit operator bool() const { return places_ != nullptr; }

private:
    std::counting_semaphore<>* places_;
};

// The connection as the library reads and writes it: first the bytes that came while it waited,
// and none after the request's deadline, on top of the library's time-out for each read. A thread
// waits for more of a body only in one of the server's few places for slow bodies: a body that
// does not keep up with its reader (a large one sent a byte at a time) holds one of those, never
// the threads that other requests need. A write never blocks: it sends what the socket has room
// for, and waits for room only in is_writable, where the room may end the answer for a request
// that needs the thread.
class RequestStream : public httplib::Stream {
public:
    RequestStream(LoopbackConnection& connection, Clock::duration readTimeout, Clock::duration writeTimeout,
                  std::counting_semaphore<>& slowBodies, LoopbackWaitingRoom& room)
        : connection_(connection),
          fd_(connection.socket()),
          readTimeout_(readTimeout),
          writeTimeout_(writeTimeout),
          slowBodies_(slowBodies),
          room_(room) {}

    // Whether a read came short: the request's body was cut, and the connection is no place for
    // another request.
    bool cutShort() const { return cutShort_; }
    // Leaves what the request did not take to the connection's next request.
    void keepUnread() {
        connection_.received.erase(0, taken_);
        taken_ = 0;
    }

    bool is_readable() const override {
        const auto left = std::max(Clock::duration::zero(), connection_.readBy - Clock::now());
        return taken_ < connection_.received.size() || waitFor(POLLIN, std::min(readTimeout_, left));
    }
    bool is_writable() const override {
        if (waitFor(POLLOUT, Clock::duration::zero())) return true;
        // The socket is full: once it has room again, the client has taken some of the answer.
        if (!room_.waitForClient(fd_, clientTookSome_, writeTimeout_)) return false;
        clientTookSome_ = true;
        return true;
    }

    ssize_t read(char* ptr, size_t size) override {
        std::string& received = connection_.received;
        if (taken_ == received.size()) {
            if (!waitFor(POLLIN, Clock::duration::zero())) {
                const SlowBodyPlace place(slowBodies_);
                if (!place || !is_readable()) return fail(-1);
            }
            received.resize(kReadSize);
            const ssize_t got = retrying([&] { return ::recv(fd_, received.data(), received.size(), 0); });
            received.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
            taken_ = 0;
            if (got <= 0) return fail(got);
        }
        const std::size_t taken = std::min(size, received.size() - taken_);
        std::memcpy(ptr, received.data() + taken_, taken);
        taken_ += taken;
        return static_cast<ssize_t>(taken);
    }
    ssize_t write(const char* ptr, size_t size) override {
        for (;;) {
            const ssize_t sent = retrying([&] { return ::send(fd_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT); });
            if (sent >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return sent;
            if (!is_writable()) return -1;
        }
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(::getsockname, ip, port); }
    socket_t socket() const override { return fd_; }

private:
    ssize_t fail(ssize_t result) {
        cutShort_ = true;
        return result;
    }
    template <class Call>
    static ssize_t retrying(Call call) {
        ssize_t result;
        do {
            result = call();
        } while (result < 0 && errno == EINTR);
        return result;
    }
    bool waitFor(short events, Clock::duration timeout) const {
        pollfd watched{fd_, events, 0};
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
        return retrying([&] { return ::poll(&watched, 1, static_cast<int>(ms)); }) > 0;
    }
    void address(int (*query)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
        sockaddr_storage storage{};
        socklen_t length = sizeof storage;
        if (query(fd_, reinterpret_cast<sockaddr*>(&storage), &length) != 0 || storage.ss_family != AF_INET) return;
        const auto& in = reinterpret_cast<const sockaddr_in&>(storage);
        std::array<char, INET_ADDRSTRLEN> text{};
        ::inet_ntop(AF_INET, &in.sin_addr, text.data(), text.size());
        ip = text.data();
        port = ntohs(in.sin_port);
    }

    static constexpr std::size_t kReadSize = 4096;

    LoopbackConnection& connection_;
    const int fd_;
    const Clock::duration readTimeout_;
    const Clock::duration writeTimeout_;
    std::counting_semaphore<>& slowBodies_;
    LoopbackWaitingRoom& room_;
    mutable bool clientTookSome_ = false;
    std::size_t taken_ = 0;
    bool cutShort_ = false;
};

// The library's task queue, in place of its pool: a connection only enters the waiting room on the
// accepting thread, and the room's threads run its requests.
class RoomEntrance : public httplib::TaskQueue {
public:
    explicit RoomEntrance(LoopbackWaitingRoom& room) : room_(room) {}
    void enqueue(std::function<void()> enter) override { enter(); }
    void shutdown() override { room_.stop(); }

private:
    LoopbackWaitingRoom& room_;
};

Clock::duration duration(time_t seconds, time_t microseconds) {
    return std::chrono::seconds(seconds) + std::chrono::microseconds(microseconds);
}

void refuse(httplib::Response& res, int status, const std::string& why) {
    res.status = status;
    res.set_content(core::Value{{"error", why}}.dump(), "application/json");
}

// Set when the request on this thread was answered before routing: its body, if any, was left
// unread, so its connection must not carry another request.
thread_local bool answeredBeforeRouting = false;

// The methods whose body the library reads: without an announced length, to the end of the
// connection.
bool bodyIsRead(const std::string& method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" || method == "PRI";
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Limits limits)
    : limits_(std::move(limits)),
      slowBodies_(static_cast<std::ptrdiff_t>(std::max<std::size_t>(1, limits_.threads / 4))),
      room_(
          limits_.threads, limits_.requestDeadline,
          [this](const httplib::Request& head) {
              httplib::Response unused;
              return check(head, unused) == HandlerResponse::Handled;
          },
          [this](LoopbackConnection& connection) { serve(connection); }) {
    // SO_REUSEADDR alone lets a restarted server take its port back from connections still closing,
    // and never lets two sockets listen on one port.
    set_socket_options([](socket_t sock) {
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    set_write_timeout(kWriteTimeout);
    set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) { return screen(req, res); });
    // The library makes its task queue once it runs, before its own accept loop, which takes
    // connections without closing them on exec. The server's own loop runs there instead, until
    // stop() closes the listening socket, which leaves the library's loop nothing to do; the room is
    // stopped when the library shuts its task queue down.
    new_task_queue = [this] {
        acceptConnections();
        return new RoomEntrance(room_);
    };
}

// Runs in place of the library's accept loop, from its listen_after_bind: the library makes its
// task queue (new_task_queue) first, and this loop returns only once stop() has closed the
// listening socket, when the library's own loop finds nothing to listen on and shuts the queue (the
// room) down. The library sets its send and receive time-outs on the sockets its loop accepts, not
// on these: nothing read or written here may block unbounded. So every read follows a poll that
// said the socket is readable, or does not wait (the room's, the drains'), and every write is sent
// without waiting, the wait for room being a poll of its own.
void LoopbackHttpServer::acceptConnections() {
    for (int listening = svr_sock_; listening != INVALID_SOCKET; listening = svr_sock_) {
        // Not inherited by a process the app starts meanwhile (the web engine's), which would keep
        // the connection open after the server closed it.
        const int socket = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket >= 0) {
            ::setsockopt(socket, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &kUnsentBytes, sizeof kUnsentBytes);
            process_and_close_socket(socket);
            continue;
        }
        if (errno == EBADF || errno == EINVAL || errno == ENOTSOCK) {
            // The socket no longer listens: the server ends, as stop() ends it, unless it has.
            if (svr_sock_ != INVALID_SOCKET) stop();
        } else if ((errno == EMFILE || errno == ENFILE) && room_.closeOldestWaiting()) {
            // Out of descriptors: the oldest connection waiting for a request made room for the next,
            // so that connections left open do not shut others out.
        } else if (errno != EINTR && errno != EAGAIN) {
            // Out of descriptors with none waiting long enough to be closed, or of memory, the
            // connection waiting in the backlog meanwhile, or an error of that connection alone: the
            // next is taken in a moment.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

std::optional<int> LoopbackHttpServer::bindLoopback(int port) {
    if (!room_.started()) return std::nullopt;
    const int bound = port == 0 ? bind_to_any_port("127.0.0.1") : (bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) return std::nullopt;
    // The library listens with room for 5 connections not yet accepted: in a burst of more, the
    // system drops the next client's opening and the client tries again only a second later.
    // Listening again sets the room.
    ::listen(svr_sock_, static_cast<int>(LoopbackWaitingRoom::kMaxConnections));
    return bound;
}

httplib::Server::HandlerResponse LoopbackHttpServer::screen(const httplib::Request& req, httplib::Response& res) const {
    const HandlerResponse answer = check(req, res);
    answeredBeforeRouting = answer == HandlerResponse::Handled;
    return answer;
}

httplib::Server::HandlerResponse LoopbackHttpServer::check(const httplib::Request& req, httplib::Response& res) const {
    // A body of no announced length is read to the end of the connection, and chunks and
    // compression would let a small request become an unbounded body.
    if (req.has_header("Transfer-Encoding") || (bodyIsRead(req.method) && !req.has_header("Content-Length"))) {
        refuse(res, 411, "a body must announce its length");
        return HandlerResponse::Handled;
    }
    const std::string encoding = req.get_header_value("Content-Encoding");
    if (!encoding.empty() && encoding != "identity") {
        refuse(res, 415, "bodies are taken uncompressed only");
        return HandlerResponse::Handled;
    }
    if (req.get_header_value<std::uint64_t>("Content-Length") > limits_.largestBody(req.path)) {
        refuse(res, 413, "the body is larger than this address takes");
        return HandlerResponse::Handled;
    }
    return filter_ ? filter_(req, res) : HandlerResponse::Unhandled;
}

bool LoopbackHttpServer::process_and_close_socket(socket_t sock) {
    room_.admit(LoopbackConnection(sock, keep_alive_max_count_));
    return true;
}

void LoopbackHttpServer::serve(LoopbackConnection& connection) {
    RequestStream stream(connection, duration(read_timeout_sec_, read_timeout_usec_),
                         duration(write_timeout_sec_, write_timeout_usec_), slowBodies_, room_);
    const bool last = connection.requestsLeft <= 1;
    bool closed = false;
    answeredBeforeRouting = false;
    const bool served = process_request(stream, last, closed, {});
    if (answeredBeforeRouting || stream.cutShort()) {
        connection.then = LoopbackConnection::Then::Drain;
        return;
    }
    if (!served || closed || last || !is_running()) return;
    stream.keepUnread();
    --connection.requestsLeft;
    connection.then = LoopbackConnection::Then::Keep;
    connection.keptFor = std::chrono::seconds(keep_alive_timeout_sec_);
}

}  // namespace net
