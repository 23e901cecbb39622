#include "platform/net/CurlLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "platform/net/NetworkError.h"
#include "platform/net/NetworkThread.h"

namespace {

using net::CurlLibrary;

TEST(CurlLibrary, OpensLibcurlAndSaysWhyNotOtherwise) {
    std::string whyNot;
    const CurlLibrary* shared = CurlLibrary::shared(&whyNot);
    ASSERT_NE(shared, nullptr) << whyNot;
    EXPECT_STREQ(shared->easy_strerror(CURLE_OK), "No error");
    EXPECT_EQ(shared->getdate("Sun, 06 Nov 1994 08:49:37 GMT", nullptr), 784111777);

    EXPECT_FALSE(CurlLibrary::open("libvorndal-missing.so.9", whyNot).has_value());
    EXPECT_NE(whyNot.find("libvorndal-missing.so.9"), std::string::npos) << whyNot;
    // A library that is there but is not libcurl.
    EXPECT_FALSE(CurlLibrary::open("libz.so.1", whyNot).has_value());
    EXPECT_EQ(whyNot, "libcurl has no curl_global_init");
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

TEST(CurlLibrary, WithoutItEveryTransferEndsSayingSo) {
    net::NetworkThread thread([](std::string* whyNot) -> const CurlLibrary* {
        *whyNot = "libcurl.so.4: cannot open shared object file";
        return nullptr;
    });
    // The second comes while the thread waits with nothing to poll.
    for (int i = 0; i < 2; ++i) {
        auto listener = std::make_shared<EndListener>();
        auto ended = listener->ended.get_future();
        net::Exchange exchange;
        exchange.url = *net::Url::parse("http://127.0.0.1:9/");
        thread.start(std::move(exchange), listener);
        ASSERT_EQ(ended.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        const auto error = ended.get();
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(net::isNetworkError(*error, net::NetworkErrorCode::connectionFailure));
        EXPECT_EQ(error->userInfo.value("description", ""), "No network library: libcurl.so.4: cannot open shared object file");
    }
}

}  // namespace
