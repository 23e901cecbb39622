#include "platform/net/LoopbackHttpServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Long enough for any answer on a busy machine, and far shorter than a hostile client can hold on.
constexpr auto kAnswerWait = 20s;
// Larger than any socket's buffers, and longer to take than the test lasts.
constexpr std::size_t kLargeAnswer = std::size_t{64} << 20;
// Larger than any socket's buffers, written in one piece.
constexpr std::size_t kWholeAnswer = std::size_t{16} << 20;

// Descriptors this process has open, the test's own connections and the server's alike.
std::size_t openDescriptors() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                  std::filesystem::directory_iterator()));
}

// The port of a socket's own address (getsockname) or of its peer's (getpeername); 0 for none.
int addressPort(int (*query)(int, sockaddr*, socklen_t*), int socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (query(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET) return 0;
    return ntohs(address.sin_port);
}

// The server's end of the connection between `serverPort` and `clientPort`, among this process's
// descriptors.
std::optional<int> acceptedSocket(int serverPort, int clientPort) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int descriptor = std::stoi(entry.path().filename());
        if (addressPort(::getsockname, descriptor) == serverPort &&
            addressPort(::getpeername, descriptor) == clientPort) {
            return descriptor;
        }
    }
    return std::nullopt;
}

// What a client took of an answer: its head, and how many bytes came after it (counted, not kept,
// so that the client keeps up however large the answer).
struct Taken {
    std::string head;
    std::size_t body = 0;
};

// As fast as the client can read.
constexpr double kAnyRate = std::numeric_limits<double>::infinity();

// A client connection on which the test writes what it likes.
class RawConnection {
public:
    explicit RawConnection(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(socket_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& bytes) {
        return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Whether the server has sent something or ended the connection, read or not.
    bool heardFrom() const {
        pollfd watched{socket_, POLLIN, 0};
        return ::poll(&watched, 1, 0) > 0;
    }
    // Reads at `bytesPerSecond` on average, adding to `taken`, until the server ends the connection
    // (a reset at once, whatever it sent before) or `stop` says so.
    void readAt(double bytesPerSecond, const std::function<bool()>& stop, Taken& taken) {
        const auto start = Clock::now();
        std::size_t read = 0;
        while (!stop()) {
            pollfd watched{socket_, POLLIN, 0};
            if (::poll(&watched, 1, 50) <= 0) continue;
            if ((watched.revents & POLLERR) != 0) break;
            char chunk[4096];
            const ssize_t got = ::recv(socket_, chunk, sizeof chunk, 0);
            if (got <= 0) break;
            read += static_cast<std::size_t>(got);
            std::string_view bytes(chunk, static_cast<std::size_t>(got));
            if (!taken.head.ends_with("\r\n\r\n")) {
                const std::size_t before = taken.head.size();
                taken.head.append(bytes);
                const std::size_t headEnd = taken.head.find("\r\n\r\n");
                if (headEnd == std::string::npos) continue;
                taken.head.resize(headEnd + 4);
                bytes.remove_prefix(taken.head.size() - before);
            }
            taken.body += bytes.size();
            const std::chrono::duration<double> due(static_cast<double>(read) / bytesPerSecond);
            // A reset is noticed meanwhile.
            if (pollWithin(0, start + std::chrono::duration_cast<Clock::duration>(due) - Clock::now())) break;
        }
    }
    // Whether the server ends the connection within `wait` while the client reads nothing: it
    // resets it, or closes it once all it sent has come.
    bool endsUnreadWithin(Clock::duration wait) const { return pollWithin(POLLRDHUP, wait); }
    // Whether the server has sent something within `wait`, or ended the connection.
    bool heardWithin(Clock::duration wait) const { return pollWithin(POLLIN, wait); }
    int localPort() const { return addressPort(::getsockname, socket_); }
    // Whether the server, in this process, has read all this connection sent, within the test's wait.
    bool readByServer(int serverPort) const {
        const auto end = Clock::now() + kAnswerWait;
        for (; Clock::now() < end; std::this_thread::sleep_for(1ms)) {
            int unsent = 0;
            int unread = 0;
            // Sent and taken in on the server's end, and read from there.
            if (::ioctl(socket_, SIOCOUTQ, &unsent) != 0 || unsent != 0) continue;
            const auto accepted = acceptedSocket(serverPort, localPort());
            if (accepted && ::ioctl(*accepted, FIONREAD, &unread) == 0 && unread == 0) return true;
        }
        return false;
    }
    // What the server sent until it closed the connection, or until its reply's head came; nothing
    // when neither happened within `wait`.
    std::optional<std::string> replyOrEnd(Clock::duration wait = kAnswerWait) {
        const auto end = Clock::now() + wait;
        std::string got;
        while (got.find("\r\n\r\n") == std::string::npos) {
            pollfd watched{socket_, POLLIN, 0};
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0 || ::poll(&watched, 1, static_cast<int>(left)) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t read = ::recv(socket_, chunk, sizeof chunk, 0);
            if (read <= 0) break;
            got.append(chunk, static_cast<std::size_t>(read));
        }
        return got;
    }
    // Whether the server ends the connection within `wait`, reading past whatever it still sends
    // (the rest of a reply whose head was read).
    bool endsWithin(Clock::duration wait = kAnswerWait) {
        const auto end = Clock::now() + wait;
        for (;;) {
            pollfd watched{socket_, POLLIN, 0};
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0 || ::poll(&watched, 1, static_cast<int>(left)) <= 0) return false;
            char chunk[4096];
            if (::recv(socket_, chunk, sizeof chunk, 0) <= 0) return true;
        }
    }
    // The reply's status, 0 when the connection ended without one, -1 when nothing came in time.
    int status() {
        const auto reply = replyOrEnd();
        if (!reply) return -1;
        return reply->starts_with("HTTP/1.1 ") ? std::stoi(reply->substr(9, 3)) : 0;
    }

private:
    bool pollWithin(short events, Clock::duration wait) const {
        pollfd watched{socket_, events, 0};
        const auto ms = std::max<long>(0, std::chrono::ceil<std::chrono::milliseconds>(wait).count());
        return ::poll(&watched, 1, static_cast<int>(ms)) > 0;
    }

    int socket_;
    bool connected_ = false;
};

// `count` connections, each of which has sent `sent`.
std::vector<std::unique_ptr<RawConnection>> connectionsSending(int port, std::size_t count, const std::string& sent) {
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (std::size_t i = 0; i < count; ++i) {
        connections.push_back(std::make_unique<RawConnection>(port));
        EXPECT_TRUE(connections.back()->connected() && connections.back()->send(sent));
    }
    return connections;
}

std::string head(const std::string& requestLine, const std::string& headers = "") {
    return requestLine + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

// Clients that each ask for `path` again and again, on a new connection once the server has ended
// the last: reading at `bytesPerSecond`, or taking nothing when it is 0.
class Crowd {
public:
    Crowd(int port, std::size_t count, const std::string& path, double bytesPerSecond) {
        for (std::size_t i = 0; i < count; ++i) {
            clients_.emplace_back([this, port, path, bytesPerSecond] { keepAsking(port, path, bytesPerSecond); });
        }
    }
    ~Crowd() {
        done_ = true;
        for (auto& client : clients_) client.join();
    }
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // Until each of them is being answered, and `asked` answers have begun in all (one for each of
    // them, and one for each that was cut and asked again), within the test's wait.
    void waitUntilAnswered(std::size_t asked) const {
        const auto end = Clock::now() + kAnswerWait;
        while ((answered_ < clients_.size() || begun_ < asked) && Clock::now() < end) std::this_thread::sleep_for(1ms);
        ASSERT_EQ(answered_, clients_.size());
        ASSERT_GE(begun_, asked);
    }

private:
    void keepAsking(int port, const std::string& path, double bytesPerSecond) {
        const auto stop = [this] { return done_.load(); };
        while (!stop()) {
            RawConnection connection(port);
            if (!connection.send(head("GET " + path))) continue;
            while (!stop() && !connection.heardWithin(50ms)) {
            }
            ++answered_;
            ++begun_;
            if (bytesPerSecond > 0) {
                Taken taken;
                connection.readAt(bytesPerSecond, stop, taken);
            } else {
                while (!stop() && !connection.endsUnreadWithin(50ms)) {
                }
            }
            --answered_;
        }
    }

    std::atomic<bool> done_ = false;
    // How many are being answered, and how many answers have begun.
    std::atomic<std::size_t> answered_ = 0;
    std::atomic<std::size_t> begun_ = 0;
    std::vector<std::thread> clients_;
};

// `count` short fields for a head, besides its Host.
std::string fields(std::size_t count) {
    std::string lines;
    for (std::size_t i = 0; i < count; ++i) lines += "X-F: ab\r\n";
    return lines;
}

// A loopback server, with two threads unless a test asks for more, answering GET /hello, echoing POST /echo, answering
// GET /held once the test opens the gate, GET /large with more than a client can take at once and
// GET /whole with as much in one piece. Its request filter counts the requests for /echo it sees.
class LoopbackHttpServerTest : public ::testing::Test {
protected:
    // The server's own write time-out unless `writeTimeout` is given.
    void start(std::chrono::milliseconds requestDeadline, std::size_t threads = 2,
               std::optional<std::chrono::seconds> writeTimeout = std::nullopt) {
        server = std::make_unique<net::LoopbackHttpServer>(net::LoopbackHttpServer::Limits{
            .threads = threads, .requestDeadline = requestDeadline, .largestBody = [](const std::string&) { return 1 << 20; }});
        server->set_keep_alive_timeout(60);
        if (writeTimeout) server->set_write_timeout(*writeTimeout);
        server->setRequestFilter([this](const httplib::Request& req, httplib::Response&) {
            if (req.path == "/echo") ++echoesFiltered;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server->Get("/hello", [this](const httplib::Request& req, httplib::Response& res) {
            const std::lock_guard lock(mutex);
            clientPorts.push_back(req.remote_port);
            res.set_content("hi", "text/plain");
        });
        server->Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "text/plain");
        });
        server->Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            gateOpened.wait(lock, [this] { return gateOpen; });
            res.set_content("held", "text/plain");
        });
        server->Get("/large", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kLargeAnswer, "application/octet-stream",
                                     [](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                         const std::string chunk(std::min<std::size_t>(length, 64 << 10), 'x');
                                         return sink.write(chunk.data(), chunk.size());
                                     });
        });
        server->Get("/whole", [](const httplib::Request&, httplib::Response& res) {
            // Made once: under a sanitizer, making 16 MiB for each of many requests keeps their
            // threads from their clients for seconds.
            static const std::string whole(kWholeAnswer, 'x');
            res.set_content_provider(kWholeAnswer, "application/octet-stream",
                                     [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         return sink.write(whole.data() + offset, length);
                                     });
        });
        const auto bound = server->bindLoopback(0);
        ASSERT_TRUE(bound);
        port = *bound;
        listening = std::thread([this] { server->listen_after_bind(); });
    }
    void TearDown() override {
        if (!server) return;
        openGate();
        server->stop();
        listening.join();
    }

    void openGate() {
        {
            const std::lock_guard lock(mutex);
            gateOpen = true;
        }
        gateOpened.notify_all();
    }

    httplib::Client client() const {
        httplib::Client http("127.0.0.1", port);
        http.set_read_timeout(kAnswerWait);
        return http;
    }
    // The client's request is answered while whatever the test holds open stays open.
    void expectServed() {
        auto http = client();
        const auto hello = http.Get("/hello");
        ASSERT_TRUE(hello);
        EXPECT_EQ(hello->body, "hi");
        const auto echo = http.Post("/echo", "typed", "text/plain");
        ASSERT_TRUE(echo);
        EXPECT_EQ(echo->body, "typed");
    }

    // How long the client waited for GET /hello to be answered; the test fails when it was not.
    Clock::duration timeToHello() {
        return timeTo([](httplib::Client& http) { return http.Get("/hello"); }, "hi");
    }
    // How long the client waited for its input (POST /echo) to be answered; the test fails when it
    // was not.
    Clock::duration timeToInput() {
        return timeTo([](httplib::Client& http) { return http.Post("/echo", "typed", "text/plain"); }, "typed");
    }
    template <class Ask>
    Clock::duration timeTo(Ask ask, const std::string& answer) {
        auto http = client();
        const auto asked = Clock::now();
        const auto result = ask(http);
        const auto waited = Clock::now() - asked;
        EXPECT_TRUE(result && result->status == 200 && result->body == answer) << (result ? result->status : -1);
        return waited;
    }

    std::unique_ptr<net::LoopbackHttpServer> server;
    std::thread listening;
    int port = 0;
    std::mutex mutex;
    // The port of each client that asked for /hello.
    std::vector<int> clientPorts;
    std::condition_variable gateOpened;
    bool gateOpen = false;
    std::atomic<int> echoesFiltered = 0;
};

TEST_F(LoopbackHttpServerTest, ARequestWhoseBodyIsReadMustAnnounceItsLength) {
    start(60s);
    // None of them ends its body: a server reading to the end of the connection never answers.
    const struct {
        std::string request;
        int status;
    } cases[] = {
        {head("POST /echo") + "abc", 411},
        {head("PUT /echo") + "abc", 411},
        {head("PATCH /echo") + "abc", 411},
        {head("DELETE /echo"), 411},
        {head("POST /echo", "Transfer-Encoding: chunked\r\n") + "3\r\nabc\r\n", 411},
        {head("POST /echo", "Content-Length: 3\r\n") + "abc", 200},
        {head("POST /echo", "Content-Length: 0\r\n"), 200},
        {head("GET /hello"), 200},
    };
    for (const auto& c : cases) {
        RawConnection connection(port);
        ASSERT_TRUE(connection.connected());
        ASSERT_TRUE(connection.send(c.request));
        EXPECT_EQ(connection.status(), c.status) << c.request;
    }
}

TEST_F(LoopbackHttpServerTest, WhatTheHeadAloneRefusesIsAnsweredAtOnce) {
    start(60s);
    const std::string longField = "X-Long: " + std::string(net::LoopbackWaitingRoom::kLargestHead, 'a') + "\r\n";
    constexpr std::size_t mostFields = net::LoopbackWaitingRoom::kMostFields;
    // None refused sends the body it announces, or the end of its head.
    const struct {
        const char* what;
        std::string sent;
        int status;
    } cases[] = {
        {"a body larger than the address takes", head("POST /echo", "Content-Length: 2000000\r\n"), 413},
        {"a compressed body", head("POST /echo", "Content-Length: 3\r\nContent-Encoding: gzip\r\n"), 415},
        {"a head too large", head("GET /hello", longField), 431},
        {"a head too large that does not end", "GET /hello HTTP/1.1\r\n" + longField, 431},
        {"a head of one field too many", head("GET /hello", fields(mostFields)), 431},
        {"a head of the most fields", head("GET /hello", fields(mostFields - 1)), 200},
        {"a head of bare line feeds", "GET /hello HTTP/1.1\nHost: 127.0.0.1\n\n", 400},
        {"a field ending in a bare line feed", "GET /hello HTTP/1.1\r\nHost: 127.0.0.1\nX-F: ab\r\n\r\n", 400},
        {"line feeds in the body", head("POST /echo", "Content-Length: 3\r\n") + "a\nb", 200},
    };
    for (const auto& c : cases) {
        RawConnection connection(port);
        ASSERT_TRUE(connection.connected());
        ASSERT_TRUE(connection.send(c.sent));
        EXPECT_EQ(connection.status(), c.status) << c.what;
    }
    expectServed();
}

TEST_F(LoopbackHttpServerTest, HeadsOfManyFieldsHoldUpNoOtherRequest) {
    // The stand-ins' threads and deadline.
    start(5s, 8);
    // 58 KB in 6,500 fields: under the largest head, far over the most fields.
    const std::string many = head("GET /hello", fields(6500));
    ASSERT_LT(many.size(), net::LoopbackWaitingRoom::kLargestHead);
    // A hundred clients send such heads, each on a new connection once the server has answered the
    // last: fewer connections than may wait to be taken in, so the system drops none, and a fresh
    // request waits on the room alone.
    constexpr std::size_t flooding = 100;
    std::atomic<bool> done = false;
    std::atomic<std::size_t> sent = 0;
    std::vector<std::thread> flooders;
    for (std::size_t i = 0; i < flooding; ++i) {
        flooders.emplace_back([&] {
            while (!done) {
                RawConnection connection(port);
                if (connection.send(many)) ++sent;
                connection.replyOrEnd();
            }
        });
    }
    const auto end = Clock::now() + kAnswerWait;
    while (sent < flooding && Clock::now() < end) std::this_thread::sleep_for(10ms);
    EXPECT_GE(sent, flooding);
    // Each is answered soon, with a margin for a busy machine: not behind the reading of every field
    // of the heads ahead of it.
    for (int i = 0; i < 5; ++i) EXPECT_LT(timeToHello(), 3s);
    done = true;
    for (auto& flooder : flooders) flooder.join();
}

TEST_F(LoopbackHttpServerTest, ARequestThatDoesNotArriveWholeWithinItsDeadlineIsDropped) {
    start(1s);
    const std::string bigBodyStart(200 << 10, 'x');
    const struct {
        const char* what;
        std::string sent;
        bool trickles;
    } cases[] = {
        {"nothing", "", false},
        {"a head a byte at a time", "GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ", true},
        {"a body a byte at a time", head("POST /echo", "Content-Length: 60000\r\n"), true},
        {"a large body's first part at once, then a byte at a time",
         head("POST /echo", "Content-Length: 1000000\r\n") + bigBodyStart, true},
    };
    // All at once, so that the test takes one deadline.
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (const auto& c : cases) {
        connections.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(connections.back()->connected());
        ASSERT_TRUE(connections.back()->send(c.sent));
    }
    std::atomic<bool> ended = false;
    std::vector<std::thread> tricklers;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (!cases[i].trickles) continue;
        // Each byte comes well within the library's time-out for one read.
        tricklers.emplace_back([&ended, &connection = *connections[i]] {
            while (!ended && connection.send("a")) std::this_thread::sleep_for(100ms);
        });
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto reply = connections[i]->replyOrEnd();
        // Nothing, or a refusal: never an answer to a request it did not have whole.
        EXPECT_TRUE(reply && !reply->starts_with("HTTP/1.1 2")) << cases[i].what << ": " << reply.value_or("no end");
    }
    ended = true;
    for (auto& trickler : tricklers) trickler.join();
    expectServed();
}

TEST_F(LoopbackHttpServerTest, ConnectionsThatHoldBackTheirRequestsHoldNoThread) {
    start(60s);
    std::vector<std::unique_ptr<RawConnection>> held;
    const auto hold = [&](const std::string& sent, int count) {
        for (int i = 0; i < count; ++i) {
            held.push_back(std::make_unique<RawConnection>(port));
            ASSERT_TRUE(held.back()->connected());
            ASSERT_TRUE(held.back()->send(sent));
        }
    };
    // Idle after one request, kept open for the next.
    hold(head("GET /hello"), 4);
    for (const auto& kept : held) ASSERT_EQ(kept->status(), 200);
    hold("", 50);
    hold("GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\n", 8);
    hold(head("POST /echo", "Content-Length: 60000\r\n") + "abc", 8);
    expectServed();
}

TEST_F(LoopbackHttpServerTest, LargeBodiesThatStallHoldOnlyThePlacesForSlowBodies) {
    start(60s);
    // Nor does a read end for want of bytes in this test's time.
    server->set_read_timeout(60);
    // More than is gathered before a request gets a thread, and then nothing: two threads, one
    // place for a thread waiting on a body.
    const std::string firstPart(net::LoopbackWaitingRoom::kGatheredBody + 1, 'x');
    auto stalled = connectionsSending(port, 2, head("POST /echo", "Content-Length: 1000000\r\n") + firstPart);
    // Whichever came second finds the place taken and ends at once, long before its deadline.
    const auto end = Clock::now() + kAnswerWait;
    bool oneEnded = false;
    while (!oneEnded && Clock::now() < end) {
        for (const auto& connection : stalled) oneEnded = oneEnded || connection->endsWithin(50ms);
    }
    EXPECT_TRUE(oneEnded);
    expectServed();
    stalled.clear();
}

TEST_F(LoopbackHttpServerTest, PastTheRoomsCapacityTheOldestWaitingConnectionsAreClosed) {
    start(60s);
    std::vector<std::unique_ptr<RawConnection>> silent;
    for (std::size_t i = 0; i < net::LoopbackWaitingRoom::kMaxConnections + 10; ++i) {
        silent.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(silent.back()->connected());
    }
    // Closed, without a reply, long before its deadline.
    EXPECT_EQ(silent.front()->replyOrEnd(), "");
    expectServed();
}

TEST_F(LoopbackHttpServerTest, ConnectionsAndTheRequestsTheyQueueStayWithinOneBound) {
    start(60s);
    constexpr std::size_t bound = net::LoopbackWaitingRoom::kMaxConnections;
    const std::size_t before = openDescriptors();
    // Whole requests, kept open: two hold the threads, and the rest wait for one.
    constexpr std::size_t count = bound + 100;
    std::vector<std::unique_ptr<RawConnection>> asking;
    // The client's own descriptors are left out.
    const auto serverHolds = [&] { return openDescriptors() - before - asking.size(); };
    for (std::size_t i = 0; i < count; ++i) {
        asking.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(asking.back()->connected());
        ASSERT_TRUE(asking.back()->send(head("GET /held")));
        // Also while connections come faster than the server closes the oldest.
        ASSERT_LE(serverHolds(), bound);
    }
    const auto heardFrom = [&] { return std::ranges::count_if(asking, [](const auto& c) { return c->heardFrom(); }); };
    const auto end = Clock::now() + kAnswerWait;
    while ((serverHolds() > bound || heardFrom() < static_cast<long>(count - bound)) && Clock::now() < end) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_LE(serverHolds(), bound);
    // Those let go were told so, or closed.
    for (const auto& connection : asking) {
        if (!connection->heardFrom()) continue;
        const int status = connection->status();
        EXPECT_TRUE(status == 503 || status == 0) << status;
    }
    openGate();
    expectServed();
}

// Until `count` of the connections have been sent something, or the test's wait is over.
void waitUntilHeardFrom(const std::vector<std::unique_ptr<RawConnection>>& connections, std::size_t count) {
    const auto heard = [&] {
        const auto heardFrom = [](const auto& connection) { return connection->heardFrom(); };
        return static_cast<std::size_t>(std::ranges::count_if(connections, heardFrom));
    };
    const auto end = Clock::now() + kAnswerWait;
    while (heard() < count && Clock::now() < end) std::this_thread::sleep_for(10ms);
    ASSERT_GE(heard(), count);
}

TEST_F(LoopbackHttpServerTest, ARequestWaitsForAThreadNoLongerThanTheQueueDeadline) {
    // The stand-ins' threads and deadline.
    constexpr std::size_t threads = 8;
    start(5s, threads);
    // They ask once for more than the socket takes and never read it: eight hold the threads until
    // they are let go for those waiting, the next 32 wait for them, and the oldest waiting are
    // refused to make room for the rest.
    constexpr std::size_t stalling = 50;
    const auto stalled = connectionsSending(port, stalling, head("GET /whole"));
    waitUntilHeardFrom(stalled, stalling - threads * net::LoopbackWaitingRoom::kQueuedPerThread);

    RawConnection fresh(port);
    ASSERT_TRUE(fresh.connected());
    ASSERT_TRUE(fresh.send(head("GET /hello")));
    const auto asked = Clock::now();
    const int status = fresh.status();
    const auto waited = Clock::now() - asked;
    EXPECT_TRUE(status == 200 || status == 503) << status;
    // Not once every request ahead of it has had a thread in turn: 32, four to a thread, each held
    // until it is let go.
    EXPECT_LT(waited, net::LoopbackWaitingRoom::kQueueDeadline + 3s);
}

TEST_F(LoopbackHttpServerTest, AnAnswerWaitsForAClientThatPausesWhileNobodyElseWaits) {
    // The stand-ins' threads and deadline, and the server's own write time-out.
    start(5s, 8);
    RawConnection reader(port);
    ASSERT_TRUE(reader.connected());
    ASSERT_TRUE(reader.send(head("GET /whole", "Connection: close\r\n")));
    Taken taken;
    const auto end = Clock::now() + kAnswerWait;
    reader.readAt(kAnyRate, [&] { return taken.body >= kWholeAnswer / 2 || Clock::now() > end; }, taken);
    ASSERT_GE(taken.body, kWholeAnswer / 2);
    // As a stopped process or a busy web engine would: far longer than the socket takes to fill.
    std::this_thread::sleep_for(4s);
    reader.readAt(kAnyRate, [&] { return Clock::now() > end + 4s; }, taken);
    EXPECT_EQ(taken.body, kWholeAnswer);
}

TEST_F(LoopbackHttpServerTest, AClientThatPausesLetsGoOfItsThreadOnceAFreshRequestNeedsIt) {
    // One thread, which its answer holds.
    start(5s, 1);
    RawConnection reader(port);
    ASSERT_TRUE(reader.connected());
    ASSERT_TRUE(reader.send(head("GET /whole")));
    Taken taken;
    const auto end = Clock::now() + kAnswerWait;
    // Far more than the sockets hold: the server has seen it take some before it pauses.
    reader.readAt(kAnyRate, [&] { return taken.body >= kWholeAnswer / 2 || Clock::now() > end; }, taken);
    ASSERT_GE(taken.body, kWholeAnswer / 2);
    // Once it has paused long enough, with the request waiting: not at the write time-out, nor
    // refused at the queue deadline.
    EXPECT_LT(timeToHello(), 1500ms);
}

TEST_F(LoopbackHttpServerTest, WhileNobodyElseWaitsAnAnswerEndsWhenItsClientTakesNothingForTheWriteTimeOut) {
    start(60s, 2, 1s);
    RawConnection stalled(port);
    ASSERT_TRUE(stalled.connected());
    ASSERT_TRUE(stalled.send(head("GET /whole")));
    const auto asked = Clock::now();
    // Reset, so that its client learns at once, though it has read nothing of what came.
    EXPECT_TRUE(stalled.endsUnreadWithin(kAnswerWait));
    EXPECT_GE(Clock::now() - asked, 1s);
}

TEST_F(LoopbackHttpServerTest, ClientsThatTakeLeastLetGoOfTheThreadsForFreshRequests) {
    // The stand-ins' threads and deadline.
    constexpr std::size_t threads = 8;
    start(5s, threads);
    const struct {
        const char* who;
        // What each asks for: more than the socket takes, or than the test takes to read.
        const char* path;
        double bytesPerSecond;
        std::function<Clock::duration()> fresh;
        // Not once the write time-out has passed, nor refused at the queue deadline.
        Clock::duration answeredWithin;
    } cases[] = {
        {"clients that take nothing", "/whole", 0, [this] { return timeToInput(); }, 1s},
        {"clients that read slowly", "/large", 80 << 10, [this] { return timeToHello(); }, 2s},
    };
    for (const auto& c : cases) {
        // Each thread writes to one of them, and each asks again once cut.
        Crowd crowd(port, threads, c.path, c.bytesPerSecond);
        // Each time once they all hold a thread again, the one cut for the last request among them.
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_NO_FATAL_FAILURE(crowd.waitUntilAnswered(threads + i)) << c.who;
            EXPECT_LT(c.fresh(), c.answeredWithin) << c.who;
        }
    }
}

TEST_F(LoopbackHttpServerTest, AClientThatKeepsReadingKeepsItsThreadBesideClientsThatTakeNothing) {
    // The stand-ins' threads and deadline.
    constexpr std::size_t threads = 8;
    start(5s, threads);
    // They hold every thread but one, and ask again once cut.
    Crowd stalling(port, threads - 1, "/whole", 0);
    ASSERT_NO_FATAL_FAILURE(stalling.waitUntilAnswered(threads - 1));
    RawConnection reader(port);
    ASSERT_TRUE(reader.connected());
    ASSERT_TRUE(reader.send(head("GET /whole", "Connection: close\r\n")));
    // Fresh requests come every half second, each needing a thread that one of them holds.
    std::atomic<bool> read = false;
    Clock::duration longest{};
    std::thread asking([&] {
        for (auto next = Clock::now(); !read; next += 500ms) {
            std::this_thread::sleep_until(next);
            longest = std::max(longest, timeToHello());
        }
    });
    // About 67 s for the answer: far past the time a request waits before a thread is freed for it.
    constexpr double rate = 250e3;
    const auto end = Clock::now() + kAnswerWait + std::chrono::seconds(static_cast<long>(kWholeAnswer / rate));
    Taken taken;
    reader.readAt(rate, [&] { return Clock::now() > end; }, taken);
    read = true;
    asking.join();
    EXPECT_EQ(taken.body, kWholeAnswer);
    EXPECT_LT(longest, 1500ms);
}

TEST_F(LoopbackHttpServerTest, TheRoomReadsAHeadOnceWhereverTheRequestIsSplit) {
    start(60s);
    const std::string body(30, 'b');
    const std::string request = head("POST /echo", "Content-Length: " + std::to_string(body.size()) + "\r\n") + body;
    // In two pieces, the second sent once the room has read the first: split at every place, each
    // place in the end of the head among them.
    for (std::size_t at = 1; at < request.size(); ++at) {
        RawConnection connection(port);
        ASSERT_TRUE(connection.connected());
        ASSERT_TRUE(connection.send(request.substr(0, at)));
        ASSERT_TRUE(connection.readByServer(port)) << at;
        ASSERT_TRUE(connection.send(request.substr(at)));
        ASSERT_EQ(connection.status(), 200) << "split at " << at;
    }
    // Once in the room, from the head, and once on the request's thread, for each.
    EXPECT_EQ(echoesFiltered, static_cast<int>(2 * (request.size() - 1)));
}

TEST_F(LoopbackHttpServerTest, AcceptedConnectionsAreClosedOnExec) {
    start(60s);
    RawConnection connection(port);
    ASSERT_TRUE(connection.connected());
    ASSERT_TRUE(connection.send(head("GET /hello")));
    ASSERT_EQ(connection.status(), 200);
    // The server's end of the connection, kept open for its next request.
    const auto accepted = acceptedSocket(port, connection.localPort());
    ASSERT_TRUE(accepted);
    EXPECT_NE(::fcntl(*accepted, F_GETFD) & FD_CLOEXEC, 0);
}

TEST_F(LoopbackHttpServerTest, AKeptConnectionCarriesTheNextRequest) {
    start(60s);
    auto http = client();
    http.set_keep_alive(true);
    for (int i = 0; i < 3; ++i) {
        const auto hello = http.Get("/hello");
        ASSERT_TRUE(hello);
        EXPECT_EQ(hello->body, "hi");
    }
    const std::lock_guard lock(mutex);
    ASSERT_EQ(clientPorts.size(), 3u);
    EXPECT_EQ(clientPorts[0], clientPorts[1]);
    EXPECT_EQ(clientPorts[1], clientPorts[2]);
}

// The web engine starts processes of its own, which take copies of the server's sockets with them.
TEST_F(LoopbackHttpServerTest, AConnectionClosedByTheServerEndsForItsClientWhileAnotherProcessHoldsItsSocket) {
    start(60s);
    server->set_keep_alive_timeout(1);
    RawConnection kept(port);
    ASSERT_TRUE(kept.connected());
    ASSERT_TRUE(kept.send(head("GET /hello")));
    ASSERT_EQ(kept.status(), 200);

    int release[2];
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        char byte;
        ::close(release[1]);
        [[maybe_unused]] const auto read = ::read(release[0], &byte, 1);
        ::_exit(0);
    }
    ::close(release[0]);
    // Closed once idle past its time-out.
    EXPECT_TRUE(kept.endsWithin());
    ::close(release[1]);
    ::waitpid(child, nullptr, 0);
}

// The lowest descriptor not open: every one below it is.
int lowestFreeDescriptor() {
    const int lowestFree = ::dup(STDERR_FILENO);
    ::close(lowestFree);
    return lowestFree;
}

// How a child process ended (its wait status), waited for up to the test's wait; nothing when it
// had not, and it is killed.
std::optional<int> endOf(pid_t child) {
    int status = 0;
    pid_t ended = 0;
    const auto end = Clock::now() + kAnswerWait;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < end) std::this_thread::sleep_for(10ms);
    if (ended == child) return status;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return std::nullopt;
}

// Set in a test's child program to what it is to do (see startChild).
constexpr const char* kChildPart = "VORNDAL_LOOPBACK_TEST_CHILD";

// What this process is to do as a test's child program, when it is one.
std::optional<std::string> childPart() {
    const char* part = std::getenv(kChildPart);
    return part != nullptr ? std::optional<std::string>(part) : std::nullopt;
}

// Starts this test program again, running only the current test, as a child that finds `part` in
// childPart(): a program of its own, so that the threads of the servers it starts have none of
// this process's in their way (ThreadSanitizer refuses threads in a process forked from one that
// has some). Of the descriptors the test opened, it keeps only `kept`. Its process id.
pid_t startChild(const std::string& part, std::initializer_list<int> kept) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const std::string program = "/proc/self/exe";
    std::vector<char*> arguments{const_cast<char*>(program.c_str()), const_cast<char*>(filter.c_str()), nullptr};
    const std::string role = std::string(kChildPart) + "=" + part;
    std::vector<char*> environment{const_cast<char*>(role.c_str())};
    for (char** variable = environ; *variable != nullptr; ++variable) environment.push_back(*variable);
    environment.push_back(nullptr);
    const pid_t child = ::fork();
    if (child != 0) return child;
    // Only what may be called between fork and exec.
    for (const int descriptor : kept) ::fcntl(descriptor, F_SETFD, 0);
    // Its test's report is the parent's to give.
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(quiet, STDOUT_FILENO);
    ::execve(program.c_str(), arguments.data(), environment.data());
    ::_exit(127);
}

// Makes a server that cannot run, at the process's file limit if asked (lifted again before it binds,
// as when a descriptor is freed meanwhile): 0 when it binds to nothing and is dropped, 1 when it binds.
int bindsWhenItCannotRun(std::size_t threads, bool atFileLimit) {
    const auto make = [](std::size_t threads) {
        return std::make_unique<net::LoopbackHttpServer>(net::LoopbackHttpServer::Limits{
            .threads = threads, .largestBody = [](const std::string&) { return 0; }});
    };
    // The sanitizers check each type the first time they meet it, with descriptors of their own:
    // the same server is made once before the limit is lowered.
    make(threads);
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    if (atFileLimit) {
        // No descriptor can be opened below the limit.
        rlimit lowered = limit;
        lowered.rlim_cur = static_cast<rlim_t>(lowestFreeDescriptor());
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    auto server = make(threads);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    const bool bound = server->bindLoopback(0).has_value();
    server.reset();
    return bound ? 1 : 0;
}

TEST(LoopbackHttpServerStartTest, AServerThatCannotRunBindsToNothing) {
    if (const auto part = childPart()) {
        ::_exit(bindsWhenItCannotRun(std::stoul(*part), part->ends_with("at the file limit")));
    }
    const struct {
        const char* what;
        std::size_t threads;
        bool atFileLimit;
    } cases[] = {
        {"no threads", 0, false},
        {"no descriptor left for its waiting room", 2, true},
    };
    for (const auto& c : cases) {
        // In a process of its own, whose file limit it lowers, and which it may leave hanging.
        const pid_t child = startChild(std::to_string(c.threads) + (c.atFileLimit ? " at the file limit" : ""), {});
        ASSERT_GE(child, 0);
        const auto status = endOf(child);
        ASSERT_TRUE(status) << c.what << ": the server does not stop";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << c.what << ": status " << *status;
    }
}

// Serves GET /hello, with a file limit that leaves `spare` descriptors for connections: tells its
// port on `tell`, and stops once `release` is closed. 0 when it served.
int serveAtFileLimit(int tell, int release, int spare) {
    net::LoopbackHttpServer server(net::LoopbackHttpServer::Limits{
        .threads = 2, .requestDeadline = 60s, .largestBody = [](const std::string&) { return 0; }});
    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    const auto port = server.bindLoopback(0);
    if (!port) return 1;
    std::thread listening([&server] { server.listen_after_bind(); });
    // The sanitizers check each type the first time they meet it, with descriptors of their own:
    // a request is served before the limit is lowered, and the limit is lifted before the server stops.
    const bool served = httplib::Client("127.0.0.1", *port).Get("/hello");
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    rlimit lowered = limit;
    lowered.rlim_cur = static_cast<rlim_t>(lowestFreeDescriptor() + spare);
    ::setrlimit(RLIMIT_NOFILE, &lowered);
    const bool told = ::write(tell, &*port, sizeof *port) == sizeof *port;
    char byte;
    [[maybe_unused]] const auto read = ::read(release, &byte, 1);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    server.stop();
    listening.join();
    return served && told ? 0 : 1;
}

TEST(LoopbackHttpServerFileLimitTest, AtTheFileLimitTheOldestWaitingConnectionMakesRoom) {
    if (const auto part = childPart()) {
        int tell = -1;
        int release = -1;
        std::istringstream(*part) >> tell >> release;
        ::_exit(serveAtFileLimit(tell, release, 40));
    }
    int tell[2];
    int release[2];
    ASSERT_EQ(::pipe2(tell, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
    // In a process of its own, whose file limit it lowers.
    const pid_t child = startChild(std::to_string(tell[1]) + " " + std::to_string(release[0]), {tell[1], release[0]});
    ASSERT_GE(child, 0);
    ::close(tell[1]);
    ::close(release[0]);
    int port = 0;
    const bool told = ::read(tell[0], &port, sizeof port) == sizeof port;
    ::close(tell[0]);
    EXPECT_TRUE(told);
    if (told) {
        // Idle connections, far more than the server has descriptors for, each opened again once the
        // server has closed it.
        std::vector<std::unique_ptr<RawConnection>> idle;
        for (int i = 0; i < 200; ++i) idle.push_back(std::make_unique<RawConnection>(port));
        std::atomic<bool> done = false;
        std::thread renewing([&] {
            while (!done) {
                for (auto& connection : idle) {
                    if (connection->heardFrom()) connection = std::make_unique<RawConnection>(port);
                }
                std::this_thread::sleep_for(10ms);
            }
        });
        // It sends its request a moment after it connects, as a client on a busy machine may: the
        // server, out of descriptors, takes many others in meanwhile.
        RawConnection fresh(port);
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(fresh.send(head("GET /hello")));
        EXPECT_EQ(fresh.status(), 200);
        done = true;
        renewing.join();
    }
    ::close(release[1]);
    const auto status = endOf(child);
    ASSERT_TRUE(status) << "the server does not stop";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
}

}  // namespace
