#include "platform/net/NetworkThread.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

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

// libcurl as the process has it, with the polls counted.
const net::CurlLibrary* countingCurl(std::string* whyNot) {
    static const std::optional<net::CurlLibrary> counting = [whyNot]() -> std::optional<net::CurlLibrary> {
        const net::CurlLibrary* shared = net::CurlLibrary::shared(whyNot);
        if (shared == nullptr) return std::nullopt;
        net::CurlLibrary library = *shared;
        library.multi_poll = countingPoll;
        library.multi_perform = countingPerform;
        return library;
    }();
    return counting ? &*counting : nullptr;
}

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

// Fetches `url` on `thread`: its end's error, if any; a timeout error when it never ends.
std::optional<core::Error> fetch(net::NetworkThread& thread, const std::string& url) {
    auto listener = std::make_shared<EndListener>();
    auto ended = listener->ended.get_future();
    net::Exchange exchange;
    exchange.url = *net::Url::parse(url);
    thread.start(std::move(exchange), listener);
    if (ended.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        return net::networkError(net::NetworkErrorCode::timedOut, "the transfer never ended");
    }
    return ended.get();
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
