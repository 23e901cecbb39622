#include "platform/net/LoopbackHttpServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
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
    // Reads what has come, up to a little: how much.
    std::size_t sip() {
        char chunk[512];
        return static_cast<std::size_t>(std::max<ssize_t>(0, ::recv(socket_, chunk, sizeof chunk, MSG_DONTWAIT)));
    }
    int localPort() const { return addressPort(::getsockname, socket_); }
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

// A loopback server with two threads, answering GET /hello, echoing POST /echo, answering
// GET /held once the test opens the gate, GET /large with more than a client can take at once and
// GET /whole with as much in one piece. Its request filter counts the requests for /echo it sees.
class LoopbackHttpServerTest : public ::testing::Test {
protected:
    void start(std::chrono::milliseconds requestDeadline, std::size_t threads = 2,
               std::chrono::seconds writeTimeout = 5s) {
        server = std::make_unique<net::LoopbackHttpServer>(net::LoopbackHttpServer::Limits{
            .threads = threads, .requestDeadline = requestDeadline, .largestBody = [](const std::string&) { return 1 << 20; }});
        server->set_keep_alive_timeout(60);
        server->set_write_timeout(writeTimeout);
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
    // None sends the body it announces, or the end of its head.
    const struct {
        const char* what;
        std::string sent;
        int status;
    } cases[] = {
        {"a body larger than the address takes", head("POST /echo", "Content-Length: 2000000\r\n"), 413},
        {"a compressed body", head("POST /echo", "Content-Length: 3\r\nContent-Encoding: gzip\r\n"), 415},
        {"a head too large", head("GET /hello", longField), 431},
        {"a head too large that does not end", "GET /hello HTTP/1.1\r\n" + longField, 431},
    };
    for (const auto& c : cases) {
        RawConnection connection(port);
        ASSERT_TRUE(connection.connected());
        ASSERT_TRUE(connection.send(c.sent));
        EXPECT_EQ(connection.status(), c.status) << c.what;
    }
    expectServed();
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

TEST_F(LoopbackHttpServerTest, ClientsThatDoNotReadTheirAnswersCannotKeepTheThreads) {
    constexpr std::size_t threads = 4;
    constexpr std::size_t readers = 8;
    constexpr auto writeTimeout = 1s;
    start(60s, threads, writeTimeout);
    const auto slow = connectionsSending(port, readers, head("GET /large"));
    // They take a little of their answers now and then, less than any build writes meanwhile: each
    // write goes on, the answer never ends, and the server always waits for them.
    std::atomic<bool> done = false;
    std::atomic<std::size_t> answered = 0;
    std::thread sipper([&] {
        std::vector<bool> heard(readers);
        while (!done) {
            for (std::size_t i = 0; i < readers; ++i) {
                if (slow[i]->sip() > 0 && !heard[i]) {
                    heard[i] = true;
                    ++answered;
                }
            }
            std::this_thread::sleep_for(10ms);
        }
    });
    // Every thread writes to one of them.
    const auto end = Clock::now() + kAnswerWait;
    while (answered < threads && Clock::now() < end) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(answered, threads);

    const auto asked = Clock::now();
    auto http = client();
    const auto hello = http.Get("/hello");
    const auto waited = Clock::now() - asked;
    done = true;
    sipper.join();
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->body, "hi");
    // Not behind every slow reader's time-out one after another.
    EXPECT_LT(waited, readers * writeTimeout);
}

TEST_F(LoopbackHttpServerTest, AnAnswerWaitsForItsClientForTheWriteTimeOutInAll) {
    constexpr std::size_t threads = 2;
    constexpr auto writeTimeout = 4s;
    start(60s, threads, writeTimeout);
    // They never read an answer the server writes in one piece: each thread writes to one of them.
    const auto stalled = connectionsSending(port, threads, head("GET /whole"));
    const auto allHeardFrom = [&] { return std::ranges::all_of(stalled, [](const auto& c) { return c->heardFrom(); }); };
    const auto end = Clock::now() + kAnswerWait;
    while (!allHeardFrom() && Clock::now() < end) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(allHeardFrom());

    const auto asked = Clock::now();
    auto http = client();
    const auto hello = http.Get("/hello");
    const auto waited = Clock::now() - asked;
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->body, "hi");
    // A thread is free within the time-out, and a margin for a busy machine: not after twice the
    // time-out, a wait for room inside the write not counted.
    EXPECT_LT(waited, writeTimeout + 3s);
    // One that reads as it comes takes it whole.
    const auto whole = http.Get("/whole");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->body.size(), kWholeAnswer);
}

TEST_F(LoopbackHttpServerTest, TheRoomReadsAHeadOnceHoweverManyPiecesTheRequestComesIn) {
    start(60s);
    const std::string body(30, 'b');
    const std::string request = head("POST /echo", "Content-Length: " + std::to_string(body.size()) + "\r\n") + body;
    RawConnection connection(port);
    ASSERT_TRUE(connection.connected());
    // A few bytes at a time, as a slow client sends them: the end of the head among them too.
    for (std::size_t at = 0; at < request.size(); at += 3) {
        ASSERT_TRUE(connection.send(request.substr(at, 3)));
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(connection.status(), 200);
    // Once in the room, from the head, and once on the request's thread.
    EXPECT_EQ(echoesFiltered, 2);
}

TEST_F(LoopbackHttpServerTest, AcceptedConnectionsAreClosedOnExec) {
    start(60s);
    RawConnection connection(port);
    ASSERT_TRUE(connection.connected());
    ASSERT_TRUE(connection.send(head("GET /hello")));
    ASSERT_EQ(connection.status(), 200);
    // The server's end of the connection, kept open for its next request, among this process's
    // descriptors.
    std::optional<int> accepted;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int descriptor = std::stoi(entry.path().filename());
        if (addressPort(::getsockname, descriptor) == port &&
            addressPort(::getpeername, descriptor) == connection.localPort()) {
            accepted = descriptor;
        }
    }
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
        // Every descriptor below the lowest free one is open: no other can be opened below the limit.
        const int lowestFree = ::dup(STDERR_FILENO);
        ::close(lowestFree);
        rlimit lowered = limit;
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    auto server = make(threads);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    const bool bound = server->bindLoopback(0).has_value();
    server.reset();
    return bound ? 1 : 0;
}

TEST(LoopbackHttpServerStartTest, AServerThatCannotRunBindsToNothing) {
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
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) ::_exit(bindsWhenItCannotRun(c.threads, c.atFileLimit));
        int status = 0;
        pid_t ended = 0;
        const auto end = Clock::now() + kAnswerWait;
        while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < end) std::this_thread::sleep_for(10ms);
        if (ended == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        EXPECT_EQ(ended, child) << c.what << ": the server does not stop";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what << ": status " << status;
    }
}

}  // namespace
