#include "platform/net/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/core/Value.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

// The connection as the library reads and writes it, with an overall deadline for a request's head
// on top of the library's time-out for each read.
class HeadDeadlineStream : public httplib::Stream {
public:
    HeadDeadlineStream(int fd, Clock::duration readTimeout, Clock::duration writeTimeout)
        : fd_(fd), readTimeout_(readTimeout), writeTimeout_(writeTimeout) {}

    void startHead(Clock::duration deadline) { headDeadline_ = Clock::now() + deadline; }
    void headRead() { headDeadline_.reset(); }
    bool waitReadable(Clock::duration timeout) const { return !buffer_.empty() || waitFor(POLLIN, timeout); }

    bool is_readable() const override {
        Clock::duration timeout = readTimeout_;
        if (headDeadline_) timeout = std::min(timeout, std::max(Clock::duration::zero(), *headDeadline_ - Clock::now()));
        return waitReadable(timeout);
    }
    bool is_writable() const override { return waitFor(POLLOUT, writeTimeout_); }

    ssize_t read(char* ptr, size_t size) override {
        if (buffer_.empty()) {
            if (!is_readable()) return -1;
            std::array<char, 4096> chunk;
            const ssize_t got = retrying([&] { return ::recv(fd_, chunk.data(), chunk.size(), 0); });
            if (got <= 0) return got;
            buffer_.assign(chunk.data(), static_cast<std::size_t>(got));
        }
        const std::size_t taken = std::min(size, buffer_.size());
        std::memcpy(ptr, buffer_.data(), taken);
        buffer_.erase(0, taken);
        return static_cast<ssize_t>(taken);
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        return retrying([&] { return ::send(fd_, ptr, size, MSG_NOSIGNAL); });
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(::getsockname, ip, port); }
    socket_t socket() const override { return fd_; }

private:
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

    int fd_;
    Clock::duration readTimeout_;
    Clock::duration writeTimeout_;
    std::optional<Clock::time_point> headDeadline_;
    std::string buffer_;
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

// How long, and how much, a connection whose body was refused unread is still read from.
constexpr auto kLingerTime = std::chrono::seconds(1);
constexpr std::size_t kLingerBytes = std::size_t{1} << 20;

// Closing a socket with bytes unread makes the system reset the connection, and a client still
// sending the refused body then loses the answer it was sent. So the answer goes out with the end
// of writing, and what still comes is read and dropped for a moment before the socket closes.
void closeAfterUnreadBody(socket_t sock) {
    ::shutdown(sock, SHUT_WR);
    const auto end = Clock::now() + kLingerTime;
    std::array<char, 4096> dropped;
    for (std::size_t read = 0; read < kLingerBytes;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd watched{sock, POLLIN, 0};
        if (left <= 0 || ::poll(&watched, 1, static_cast<int>(left)) <= 0) break;
        const ssize_t got = ::recv(sock, dropped.data(), dropped.size(), 0);
        if (got <= 0) break;
        read += static_cast<std::size_t>(got);
    }
    ::close(sock);
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Limits limits) : limits_(std::move(limits)) {
    // SO_REUSEADDR alone lets a restarted server take its port back from connections still closing,
    // and never lets two sockets listen on one port.
    set_socket_options([](socket_t sock) {
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) { return screen(req, res); });
}

std::optional<int> LoopbackHttpServer::bindLoopback(int port) {
    if (port == 0) {
        const int bound = bind_to_any_port("127.0.0.1");
        return bound > 0 ? std::optional(bound) : std::nullopt;
    }
    return bind_to_port("127.0.0.1", port) ? std::optional(port) : std::nullopt;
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
    HeadDeadlineStream stream(sock, duration(read_timeout_sec_, read_timeout_usec_),
                              duration(write_timeout_sec_, write_timeout_usec_));
    const auto keepAlive = std::chrono::seconds(keep_alive_timeout_sec_);
    for (std::size_t left = keep_alive_max_count_; left > 0 && is_running(); --left) {
        if (left != keep_alive_max_count_ && !stream.waitReadable(keepAlive)) break;
        stream.startHead(limits_.headDeadline);
        bool closed = false;
        answeredBeforeRouting = false;
        const bool served = process_request(stream, left == 1, closed, [&stream](httplib::Request&) { stream.headRead(); });
        if (answeredBeforeRouting) {
            closeAfterUnreadBody(sock);
            return true;
        }
        if (!served || closed) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return true;
}

}  // namespace net
