#include "platform/net/NetworkThread.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/NetworkError.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/LoopbackServer.h"

namespace {

// The spins of the network thread on its sockets, told apart from its sleeps by the polls it makes:
// a spin polls without waiting, over and over, until something comes or it gives up.
struct Spins {
    std::atomic<int> count{0};
    // Network thread only: whether the last call was a poll that did not wait.
    bool inSpin = false;
};
Spins spins;

CURLMcode countingPoll(CURLM* multi, curl_waitfd* extra, unsigned int extraCount, int timeoutMs, int* ready) {
    if (timeoutMs == 0 && !spins.inSpin) ++spins.count;
    spins.inSpin = timeoutMs == 0;
    return net::CurlLibrary::shared()->multi_poll(multi, extra, extraCount, timeoutMs, ready);
}

CURLMcode countingPerform(CURLM* multi, int* running) {
    spins.inSpin = false;
    return net::CurlLibrary::shared()->multi_perform(multi, running);
}

// libcurl as the process has it, with some of its calls replaced by `replace`.
template <void (*replace)(net::CurlLibrary&)>
const net::CurlLibrary* replacedCurl(std::string* whyNot) {
    static const std::optional<net::CurlLibrary> replaced = [whyNot]() -> std::optional<net::CurlLibrary> {
        const net::CurlLibrary* shared = net::CurlLibrary::shared(whyNot);
        if (shared == nullptr) return std::nullopt;
        net::CurlLibrary library = *shared;
        replace(library);
        return library;
    }();
    return replaced ? &*replaced : nullptr;
}

// With the polls counted.
void countPolls(net::CurlLibrary& library) {
    library.multi_poll = countingPoll;
    library.multi_perform = countingPerform;
}
constexpr auto countingCurl = replacedCurl<countPolls>;

// The ends of transfers as libcurl reports them, held back until `count` of them are in, then
// handed out together, good ends first: the thread reads them in one pass, in that order.
struct EndsTogether {
    std::size_t count = 0;
    // Runs on the network thread as the ends are handed out, before the thread hears of any of them.
    std::function<void()> beforeHandingOut;
    // Network thread only.
    std::vector<CURLMsg> held;
    CURLMsg handedOut{};
    // How many transfers the thread has handed to libcurl.
    std::atomic<int> added{0};
};
EndsTogether together;

// Set before the thread that uses `endsTogetherCurl` is made.
void endTogether(std::size_t count, std::function<void()> beforeHandingOut = nullptr) {
    together.count = count;
    together.beforeHandingOut = std::move(beforeHandingOut);
    together.held.clear();
    together.added = 0;
}

CURLMsg* togetherInfoRead(CURLM* multi, int* queued) {
    while (CURLMsg* message = net::CurlLibrary::shared()->multi_info_read(multi, queued)) together.held.push_back(*message);
    if (together.held.size() < together.count) return nullptr;
    if (together.count > 0) {
        together.count = 0;
        std::stable_partition(together.held.begin(), together.held.end(), [](const CURLMsg& m) { return m.data.result == CURLE_OK; });
        if (together.beforeHandingOut) together.beforeHandingOut();
    }
    if (together.held.empty()) return nullptr;
    together.handedOut = together.held.front();
    together.held.erase(together.held.begin());
    *queued = static_cast<int>(together.held.size());
    return &together.handedOut;
}

CURLMcode countingAdd(CURLM* multi, CURL* easy) {
    ++together.added;
    return net::CurlLibrary::shared()->multi_add_handle(multi, easy);
}

// With ends handed out as `together` says.
void handEndsOutTogether(net::CurlLibrary& library) {
    library.multi_info_read = togetherInfoRead;
    library.multi_add_handle = countingAdd;
}
constexpr auto endsTogetherCurl = replacedCurl<handEndsOutTogether>;

// Hears how one transfer ends.
class EndListener : public net::TransferListener {
public:
    void transferResponse(const net::HttpResponse&) override {}
    bool transferData(const std::uint8_t*, std::size_t) override { return true; }
    bool transferEnded(const std::optional<core::Error>& error) override {
        ended.set_value(error);
        return !error;
    }
    std::promise<std::optional<core::Error>> ended;
};

// Waits for the end the listener hears; a timeout error when it never comes.
std::optional<core::Error> endOf(EndListener& listener) {
    auto ended = listener.ended.get_future();
    if (ended.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        return net::networkError(net::NetworkErrorCode::timedOut, "the transfer never ended");
    }
    return ended.get();
}

net::Exchange exchangeFor(const std::string& url, const std::string& method = "GET") {
    net::Exchange exchange;
    exchange.url = *net::Url::parse(url);
    exchange.method = method;
    return exchange;
}

// Notes what it hears of the end of a transfer and of the thread letting go of it, in order.
class LetGoListener : public net::TransferListener {
public:
    void transferResponse(const net::HttpResponse&) override {}
    bool transferData(const std::uint8_t*, std::size_t) override { return true; }
    bool transferEnded(const std::optional<core::Error>& error) override {
        note("end");
        return !error;
    }
    void transferLetGo() override { note("let go"); }

    std::vector<std::string> heard() {
        std::lock_guard lock(mutex_);
        return heard_;
    }
    bool waitForLetGo() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return !heard_.empty() && heard_.back() == "let go"; });
    }

private:
    void note(std::string what) {
        {
            std::lock_guard lock(mutex_);
            heard_.push_back(std::move(what));
        }
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> heard_;
};

// Runs the main loop until what the thread handed over has run there (a held lane let go, say), so
// that nothing of it is left for a thread that is gone. Polls: a hand-over is counted as it is posted.
void runWhatWasHandedOver() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        core::RunLoop::main().runUntilIdle();
        if (core::RunLoop::main().postsComing() == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(core::RunLoop::main().postsComing(), 0);
    core::RunLoop::main().runUntilIdle();
}

// Fetches `url` on `thread`: its end's error, if any; a timeout error when it never ends.
std::optional<core::Error> fetch(net::NetworkThread& thread, const std::string& url) {
    auto listener = std::make_shared<EndListener>();
    thread.start(exchangeFor(url), listener);
    return endOf(*listener);
}

// Answers one request on 127.0.0.1 with `reply` a byte at a time, `secondsApart` apart.
class ByteAtATimeServer {
public:
    ByteAtATimeServer(std::string reply, double secondsApart) {
        if (listener_.port() == 0 || ::listen(listener_.socket(), 1) != 0) ADD_FAILURE() << "no listening socket";
        thread_ = std::thread([this, reply = std::move(reply), secondsApart] { serve(reply, secondsApart); });
    }
    ~ByteAtATimeServer() {
        // Ends an accept still waiting.
        ::shutdown(listener_.socket(), SHUT_RDWR);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(listener_.port()) + "/"; }

private:
    void serve(const std::string& reply, double secondsApart) {
        const int client = ::accept(listener_.socket(), nullptr, nullptr);
        if (client < 0) return;
        std::string head;
        char byte = 0;
        while (head.find("\r\n\r\n") == std::string::npos && ::recv(client, &byte, 1, 0) == 1) head += byte;
        for (const char c : reply) {
            std::this_thread::sleep_for(std::chrono::duration<double>(secondsApart));
            if (::send(client, &c, 1, MSG_NOSIGNAL) != 1) break;
        }
        ::close(client);
    }

    testsupport::LoopbackSocket listener_;
    std::thread thread_;
};

}  // namespace

TEST(NetworkThread, WithoutLibcurlEveryTransferEndsSayingSo) {
    net::NetworkThread thread([](std::string* whyNot) -> const net::CurlLibrary* {
        *whyNot = "libcurl.so.4: cannot open shared object file";
        return nullptr;
    });
    // The second comes while the thread waits with nothing to poll.
    for (int i = 0; i < 2; ++i) {
        const auto error = fetch(thread, "http://127.0.0.1:9/");
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(net::isNetworkError(*error, net::NetworkErrorCode::connectionFailure));
        EXPECT_EQ(error->userInfo.value("description", ""), "No network library: libcurl.so.4: cannot open shared object file");
    }
}

TEST(NetworkThread, SpinsOnItsSocketsOnlyWhileThatCatchesReplies) {
    // A reply on the way: the thread spins for it before it sleeps.
    {
        net::NetworkThread thread(countingCurl);
        testsupport::LoopbackServer near;
        near.route("GET", "/quick", testsupport::ScriptedReply().withBody("q"));
        ASSERT_FALSE(fetch(thread, near.url("/quick")).has_value());
        EXPECT_GT(spins.count, 0);
    }

    // A reply whose head comes a byte every two milliseconds wakes the thread for each byte. A spin
    // after each would miss every time: after a miss or two it sleeps instead. (A thread that the
    // scheduler kept waiting may find the next byte soon after it sleeps, and try again.)
    net::NetworkThread thread(countingCurl);
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nX-Filler: " + std::string(200, 'f') + "\r\n\r\nok";
    ByteAtATimeServer slow(reply, 0.002);
    const int before = spins.count;
    ASSERT_FALSE(fetch(thread, slow.url()).has_value());
    EXPECT_LE(spins.count - before, static_cast<int>(reply.size() / 4)) << "for " << reply.size() << " bytes";
}

// A good end of a lane that the thread reads in one pass with a failure of the lane, before it,
// leaves the lane's reserved transfer to the lane's owner, who can still take it back unsent.
TEST(NetworkThread, AGoodEndReadWithAFailureOfItsLaneStartsNothing) {
    endTogether(2);
    net::NetworkThread thread(endsTogetherCurl);
    testsupport::LoopbackServer server;
    server.route("GET", "/good", testsupport::ScriptedReply());
    server.route("POST", "/reserved", testsupport::ScriptedReply());
    const testsupport::ClosedPort closed;
    constexpr std::uint64_t lane = 7;
    auto failing = std::make_shared<EndListener>();
    auto good = std::make_shared<EndListener>();
    thread.start(exchangeFor(closed.url("/fail")), failing, lane);
    thread.start(exchangeFor(server.url("/good")), good, lane);
    const std::uint64_t reserved = thread.reserve(exchangeFor(server.url("/reserved"), "POST"), std::make_shared<EndListener>(), lane);

    EXPECT_FALSE(endOf(*good).has_value());
    EXPECT_TRUE(endOf(*failing).has_value());
    EXPECT_EQ(thread.withdrawLane(lane), std::vector<std::uint64_t>{reserved});
    runWhatWasHandedOver();
    EXPECT_TRUE(server.requestsFor("/reserved").empty());
}

// A start of a lane that came in while the thread was reading a failure of the lane, before it
// heard of the failure, waits until the lane's owner has heard of it, and then goes out.
TEST(NetworkThread, AStartTakenInWhileAFailureOfItsLaneIsReadWaitsForTheOwner) {
    testsupport::LoopbackServer server;
    server.route("GET", "/next", testsupport::ScriptedReply());
    server.route("GET", "/other", testsupport::ScriptedReply());
    constexpr std::uint64_t lane = 7;
    auto next = std::make_shared<EndListener>();
    net::NetworkThread* running = nullptr;
    endTogether(1, [&] { running->start(exchangeFor(server.url("/next")), next, lane); });
    net::NetworkThread thread(endsTogetherCurl);
    running = &thread;
    const testsupport::ClosedPort closed;
    auto failing = std::make_shared<EndListener>();
    thread.start(exchangeFor(closed.url("/fail")), failing, lane);
    EXPECT_TRUE(endOf(*failing).has_value());

    // Started after the failure was heard, this one goes to libcurl after every start taken in
    // before it: once it has ended, the one of the held lane would have gone too.
    auto other = std::make_shared<EndListener>();
    thread.start(exchangeFor(server.url("/other")), other);
    EXPECT_FALSE(endOf(*other).has_value());
    EXPECT_EQ(together.added, 2) << "only the failing transfer and the other one went to libcurl";
    EXPECT_TRUE(server.requestsFor("/next").empty());

    runWhatWasHandedOver();
    EXPECT_FALSE(endOf(*next).has_value());
    EXPECT_EQ(server.requestsFor("/next").size(), 1u);
}

// However the thread lets go of a transfer, its listener hears so once, and last: after the end
// when there was one, at once when a caller took the transfer back, and at the latest when the
// thread stops.
TEST(NetworkThread, EveryListenerHearsOnceAndLastThatTheThreadLetGoOfIt) {
    constexpr std::uint64_t lane = 7;
    using Act = std::function<void(net::NetworkThread&, testsupport::LoopbackServer&, const std::shared_ptr<LetGoListener>&)>;
    const auto startHeld = [](net::NetworkThread& thread, testsupport::LoopbackServer& server, const std::shared_ptr<LetGoListener>& listener) {
        const std::uint64_t id = thread.start(exchangeFor(server.url("/held")), listener);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (server.heldCount() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(server.heldCount(), 1u);
        return id;
    };
    const struct {
        const char* name;
        Act act;
        // Whether the thread lets go before it stops, and what the listener heard in all.
        bool letGoBeforeTheStop;
        std::vector<std::string> heard;
    } cases[] = {
        {"ended", [](auto& thread, auto& server, const auto& listener) { thread.start(exchangeFor(server.url("/quick")), listener); },
         true, {"end", "let go"}},
        {"cancelled while it runs", [&](auto& thread, auto& server, const auto& listener) { thread.cancel(startHeld(thread, server, listener)); },
         true, {"let go"}},
        {"cancelled while reserved",
         [](auto& thread, auto& server, const auto& listener) { thread.cancel(thread.reserve(exchangeFor(server.url("/quick")), listener, lane)); },
         true, {"let go"}},
        {"withdrawn",
         [](auto& thread, auto& server, const auto& listener) {
             thread.reserve(exchangeFor(server.url("/quick")), listener, lane);
             EXPECT_EQ(thread.withdrawLane(lane).size(), 1u);
         },
         true, {"let go"}},
        {"running as the thread stops", startHeld, false, {"let go"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LoopbackServer server;
        server.route("GET", "/quick", testsupport::ScriptedReply().withBody("q"));
        server.route("GET", "/held", testsupport::ScriptedReply().held());
        auto listener = std::make_shared<LetGoListener>();
        {
            net::NetworkThread thread;
            c.act(thread, server, listener);
            if (c.letGoBeforeTheStop) {
                EXPECT_TRUE(listener->waitForLetGo());
            } else {
                EXPECT_EQ(listener->heard(), std::vector<std::string>{});
            }
        }
        EXPECT_EQ(listener->heard(), c.heard);
        runWhatWasHandedOver();
        server.release();
    }
}
