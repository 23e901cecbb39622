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
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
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
    // Reads at `bytesPerSecond` on average until the server ends the connection or `stop` says so:
    // all it read.
    std::string readAt(double bytesPerSecond, const std::function<bool()>& stop) {
        const auto start = Clock::now();
        std::string got;
        while (!stop()) {
            pollfd watched{socket_, POLLIN, 0};
            if (::poll(&watched, 1, 50) <= 0) continue;
            char chunk[4096];
            const ssize_t read = ::recv(socket_, chunk, sizeof chunk, 0);
            if (read <= 0) break;
            got.append(chunk, static_cast<std::size_t>(read));
            const std::chrono::duration<double> due(static_cast<double>(got.size()) / bytesPerSecond);
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(due));
        }
        return got;
    }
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
            res.set_content(std::string(kWholeAnswer, 'x'), "application/octet-stream");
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
        const auto asked = Clock::now();
        const auto hello = client().Get("/hello");
        const auto waited = Clock::now() - asked;
        EXPECT_TRUE(hello && hello->body == "hi");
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
    // They ask once for more than the socket takes and never read it: eight hold the threads for the
    // write time-out, the next 32 wait for them, and the oldest waiting are refused to make room
    // for the rest.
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
    // for the write time-out.
    EXPECT_LT(waited, net::LoopbackWaitingRoom::kQueueDeadline + 3s);
}

TEST_F(LoopbackHttpServerTest, ClientsThatTakeNothingAreCutAfterTheWriteTimeOut) {
    // The stand-ins' threads, and their write time-out.
    constexpr std::size_t threads = 8;
    start(60s, threads);
    // They never read an answer the server writes in one piece: each thread writes to one of them.
    const auto stalled = connectionsSending(port, threads, head("GET /whole"));
    waitUntilHeardFrom(stalled, threads);
    // A thread is free within the write time-out and a margin for a busy machine: not after the rate
    // window, nor after the 5 s an answer could wait in all.
    EXPECT_LT(timeToHello(), net::LoopbackHttpServer::kWriteTimeout + 2s);
    // One that reads as it comes takes it whole, at whatever speed the machine lets it read.
    const auto whole = client().Get("/whole");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->body.size(), kWholeAnswer);
}

TEST_F(LoopbackHttpServerTest, AClientThatKeepsReadingGetsItsWholeAnswerHoweverLongItTakes) {
    start(60s);
    RawConnection reader(port);
    ASSERT_TRUE(reader.connected());
    ASSERT_TRUE(reader.send(head("GET /whole", "Connection: close\r\n")));
    // About 67 s for the answer: far past the write time-out and the rate window.
    constexpr double rate = 250e3;
    const auto end = Clock::now() + kAnswerWait + std::chrono::seconds(static_cast<long>(kWholeAnswer / rate));
    const std::string got = reader.readAt(rate, [&] { return Clock::now() > end; });
    const std::size_t headEnd = got.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos);
    EXPECT_EQ(got.size() - headEnd - 4, kWholeAnswer);
}

TEST_F(LoopbackHttpServerTest, ClientsThatTakeTheirAnswersBelowTheMinimumRateAreCut) {
    constexpr std::size_t threads = 2;
    // A write time-out longer than the test: only their rate ends their answers.
    start(60s, threads, 60s);
    // They read all along, at an eighth of the rate, an answer larger than the test takes to read:
    // each thread writes to one of them.
    const auto sipping = connectionsSending(port, threads, head("GET /large"));
    waitUntilHeardFrom(sipping, threads);
    std::atomic<bool> done = false;
    std::vector<std::thread> sippers;
    for (const auto& connection : sipping) {
        sippers.emplace_back([&done, &connection = *connection] {
            connection.readAt(net::LoopbackHttpServer::kMinimumRate / 8.0, [&done] { return done.load(); });
        });
    }
    // A request is refused while they hold every thread past the queue deadline, and answered once
    // one is free: after its client has fallen the rate window behind, and a margin, far before the
    // write time-out.
    const auto asked = Clock::now();
    auto http = client();
    auto hello = http.Get("/hello");
    while (!(hello && hello->status == 200) && Clock::now() < asked + kAnswerWait) hello = http.Get("/hello");
    EXPECT_TRUE(hello && hello->status == 200);
    EXPECT_LT(Clock::now() - asked, net::LoopbackHttpServer::kRateWindow + 3s);
    done = true;
    for (auto& sipper : sippers) sipper.join();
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
