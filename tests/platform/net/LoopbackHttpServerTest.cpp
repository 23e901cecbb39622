#include "platform/net/LoopbackHttpServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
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

std::string head(const std::string& requestLine, const std::string& headers = "") {
    return requestLine + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

// A loopback server with two threads, answering GET /hello and echoing POST /echo.
class LoopbackHttpServerTest : public ::testing::Test {
protected:
    void start(std::chrono::milliseconds requestDeadline) {
        server = std::make_unique<net::LoopbackHttpServer>(net::LoopbackHttpServer::Limits{
            .threads = 2, .requestDeadline = requestDeadline, .largestBody = [](const std::string&) { return 1 << 20; }});
        server->set_keep_alive_timeout(60);
        server->Get("/hello", [this](const httplib::Request& req, httplib::Response& res) {
            const std::lock_guard lock(mutex);
            clientPorts.push_back(req.remote_port);
            res.set_content("hi", "text/plain");
        });
        server->Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "text/plain");
        });
        const auto bound = server->bindLoopback(0);
        ASSERT_TRUE(bound);
        port = *bound;
        listening = std::thread([this] { server->listen_after_bind(); });
    }
    void TearDown() override {
        if (!server) return;
        server->stop();
        listening.join();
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
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < 2; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(stalled.back()->connected());
        ASSERT_TRUE(stalled.back()->send(head("POST /echo", "Content-Length: 1000000\r\n") + firstPart));
    }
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
    for (std::size_t i = 0; i < net::LoopbackWaitingRoom::kMaxWaiting + 10; ++i) {
        silent.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(silent.back()->connected());
    }
    // Closed, without a reply, long before its deadline.
    EXPECT_EQ(silent.front()->replyOrEnd(), "");
    expectServed();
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

}  // namespace
