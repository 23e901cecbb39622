#include "common/net/HTTPCommunication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/net/UIImageViewCategory.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "tests/support/LoopbackServer.h"

using testsupport::LoopbackServer;
using testsupport::ScriptedReply;

namespace {

bool waitFor(const std::function<bool()>& done) { return core::RunLoop::main().runUntil(done, 10.0); }

// What one completion received.
struct Delivery {
    int calls = 0;
    std::optional<core::Bytes> data;

    HTTPCommunication::DidFinishBlock block() {
        return [this](const std::optional<core::Bytes>& d) {
            ++calls;
            data = d;
        };
    }
    std::optional<std::string> text() const {
        if (!data) return std::nullopt;
        return core::textOf(*data);
    }
};

ScriptedReply body(std::string text) { return ScriptedReply{}.withBody(std::move(text)); }

std::size_t entriesIn(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// The head of a PNG: enough for a picture to be known by its size.
std::string pngBytes(int width, int height) {
    std::string png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    for (int v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
    png.append("\x08\x06\0\0\0", 5);
    return png;
}

}  // namespace

TEST(HTTPCommunication, DataRequestsSendTheirHeadersAndBodies) {
    LoopbackServer server;
    server.route("*", "/api", body("answer"));
    Delivery get, post, upload;
    HTTPCommunication::requestDataAsyncWithUrl(server.url("/api?v=1"), get.block());
    HTTPCommunication::requestDataAsyncWithUrl(server.url("/api"), core::bytesOf("a=1&b=2"), post.block());
    const std::string parts =
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nx\r\n--0xKhTmLbOuNdArY--\r\n";
    HTTPCommunication::uploadFileRequestAsyncWithUrl(server.url("/api"), core::bytesOf(parts), upload.block());
    ASSERT_TRUE(waitFor([&] { return get.calls && post.calls && upload.calls; }));
    EXPECT_EQ(get.text(), "answer");
    EXPECT_EQ(post.text(), "answer");

    const auto received = server.requestsFor("/api");
    ASSERT_EQ(received.size(), 3u);
    for (const auto& r : received) EXPECT_EQ(r.header("Accept"), "application/x-www-form-urlencoded");
    const auto byMethod = [&](const std::string& method, const std::string& type) {
        for (const auto& r : received)
            if (r.method == method && r.header("Content-Type") == type) return r;
        ADD_FAILURE() << method << " " << type;
        return testsupport::ReceivedRequest{};
    };
    EXPECT_EQ(byMethod("GET", "application/x-www-form-urlencoded").query, "v=1");
    const auto form = byMethod("POST", "application/x-www-form-urlencoded");
    EXPECT_EQ(form.body, "a=1&b=2");
    EXPECT_EQ(form.header("Content-Length"), "7");
    const auto multipart = byMethod("POST", "multipart/form-data;boundary=0xKhTmLbOuNdArY");
    // The server takes a multipart body apart (it answered, so the parts read with the boundary of
    // the header); the length shows the body went as the caller formatted it.
    EXPECT_EQ(upload.text(), "answer");
    EXPECT_EQ(multipart.header("Content-Length"), std::to_string(parts.size()));
}

TEST(HTTPCommunication, FailuresAndOtherStatusesDeliverNothingOnce) {
    LoopbackServer server;
    server.route("GET", "/missing", ScriptedReply{}.withStatus(404).withBody("not here"));
    server.route("GET", "/drop", ScriptedReply{}.withBody("0123456789").droppingAfter(3));
    for (const std::string& address : {server.url("/missing"), server.url("/drop"), std::string("http://127.0.0.1:1/x")}) {
        SCOPED_TRACE(address);
        Delivery delivery;
        auto request = HTTPCommunication::requestDataAsyncWithUrl(address, delivery.block());
        ASSERT_TRUE(waitFor([&] { return delivery.calls > 0; }));
        core::RunLoop::main().runFor(0.1);
        EXPECT_EQ(delivery.calls, 1);
        EXPECT_FALSE(delivery.data);
        EXPECT_FALSE(request->connection);
    }
}

TEST(HTTPCommunication, FileRequestsKeepBodiesOfElevenBytesOrMore) {
    LoopbackServer server;
    server.route("GET", "/img/short.png", body("0123456789"));
    server.route("GET", "/img/long.png", body("0123456789A"));
    server.route("GET", "/other/long.png", body("different body"));

    for (const std::string path : {"/img/short.png", "/img/long.png"}) {
        Delivery delivery;
        HTTPCommunication::requestFileAsyncWithUrl(server.url(path), delivery.block());
        EXPECT_EQ(delivery.calls, 0);
        ASSERT_TRUE(waitFor([&] { return delivery.calls > 0; }));
    }
    const auto documents = core::Sandbox::documents();
    EXPECT_FALSE(std::filesystem::exists(documents / "short.png"));
    EXPECT_EQ(core::Sandbox::read(documents / "long.png"), core::bytesOf("0123456789A"));

    // Answered from the file before the call returns, for any address of that file name.
    for (const std::string path : {"/img/long.png", "/other/long.png"}) {
        Delivery cached;
        HTTPCommunication::requestFileAsyncWithUrl(server.url(path), cached.block());
        EXPECT_EQ(cached.calls, 1);
        EXPECT_EQ(cached.text(), "0123456789A");
    }
    // The short body was not kept, so it is fetched again.
    Delivery again;
    HTTPCommunication::requestFileAsyncWithUrl(server.url("/img/short.png"), again.block());
    ASSERT_TRUE(waitFor([&] { return again.calls > 0; }));
    EXPECT_EQ(again.text(), "0123456789");
    EXPECT_EQ(server.requestsFor("/img/short.png").size(), 2u);
    EXPECT_EQ(server.requestsFor("/img/long.png").size(), 1u);
    EXPECT_TRUE(server.requestsFor("/other/long.png").empty());
}

TEST(HTTPCommunication, AnEmptyCacheFileCountsAsMissing) {
    LoopbackServer server;
    server.route("GET", "/img/empty.png", body("the real picture"));
    const auto file = core::Sandbox::documents() / "empty.png";
    ASSERT_TRUE(core::Sandbox::writeAtomically(file, {}));
    Delivery delivery;
    HTTPCommunication::requestFileAsyncWithUrl(server.url("/img/empty.png"), delivery.block());
    EXPECT_EQ(delivery.calls, 0);
    ASSERT_TRUE(waitFor([&] { return delivery.calls > 0; }));
    EXPECT_EQ(delivery.text(), "the real picture");
    EXPECT_EQ(core::Sandbox::read(file), core::bytesOf("the real picture"));
}

TEST(HTTPCommunication, AddressesWhoseNameIsNoPlainFileAreFetchedButNeverCached) {
    LoopbackServer server;
    // The transfer resolves dot segments, so "/a/.." reaches "/" and "/a/." reaches "/a/".
    server.route("GET", "/", body("root listing body"));
    server.route("GET", "/a/", body("folder listing body"));
    const auto documents = core::Sandbox::documents();
    const auto before = entriesIn(documents);
    const auto parent = entriesIn(documents.parent_path());
    for (const std::string path : {"/a/", "/a/..", "/a/."}) {
        SCOPED_TRACE(path);
        Delivery delivery;
        HTTPCommunication::requestFileAsyncWithUrl(server.url(path), delivery.block());
        EXPECT_EQ(delivery.calls, 0);
        ASSERT_TRUE(waitFor([&] { return delivery.calls > 0; }));
        EXPECT_TRUE(delivery.data);
    }
    EXPECT_EQ(entriesIn(documents), before);
    EXPECT_EQ(entriesIn(documents.parent_path()), parent);

    // An escaped separator stays part of a plain name inside Documents.
    server.route("GET", "/a/%2F..", body("escaped name body"));
    Delivery escaped;
    HTTPCommunication::requestFileAsyncWithUrl(server.url("/a/%2F.."), escaped.block());
    ASSERT_TRUE(waitFor([&] { return escaped.calls > 0; }));
    EXPECT_TRUE(std::filesystem::exists(documents / "%2F.."));
}

TEST(HTTPCommunication, NamesTheSystemRefusesOrThatNameAFolderAreNoCachedFile) {
    LoopbackServer server;
    const auto documents = core::Sandbox::documents();
    std::filesystem::create_directory(documents / "folder.png");
    for (const std::string path : {"/b/" + std::string(256, 'n'), "/b/" + std::string(4000, 'n'), std::string("/b/folder.png")}) {
        SCOPED_TRACE(path.substr(0, 10));
        server.route("GET", path, body("fetched body"));
        Delivery delivery;
        HTTPCommunication::requestFileAsyncWithUrl(server.url(path), delivery.block());
        ASSERT_TRUE(waitFor([&] { return delivery.calls > 0; }));
        EXPECT_EQ(delivery.text(), "fetched body");
    }
    EXPECT_EQ(entriesIn(documents), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(documents / "folder.png"));
}

TEST(HTTPCommunication, AnAddressThatIsNoUrlDeliversNothingAtOnce) {
    Delivery delivery;
    HTTPCommunication::requestFileAsyncWithUrl("not a url", delivery.block());
    EXPECT_EQ(delivery.calls, 1);
    EXPECT_FALSE(delivery.data);
}

TEST(HTTPCommunication, ReportsProgressAgainstTheAnnouncedLength) {
    struct Listener : HTTPCommunicationDelegate {
        float last = 0;
        void downLoadProgress(float fraction) override { last = fraction; }
    };
    LoopbackServer server;
    server.route("GET", "/p", body("twenty bytes of body"));
    auto listener = std::make_shared<Listener>();
    Delivery delivery;
    auto request = HTTPCommunication::requestDataAsyncWithUrl(server.url("/p"), delivery.block());
    request->delegate = listener;
    ASSERT_TRUE(waitFor([&] { return delivery.calls > 0; }));
    EXPECT_EQ(request->contentSize, 20);
    EXPECT_FLOAT_EQ(listener->last, 1.0f);
}

TEST(UIImageViewCategory, SetsPicturesThroughOneTableSharedByUrlAndText) {
    LoopbackServer server;
    server.route("GET", "/pics/a.png", body(pngBytes(4, 3)));
    server.route("GET", "/pics/b.png", body("these bytes are no picture"));
    auto placeholder = std::make_shared<ui::Image>("placeholder", ui::Size{1, 1});
    auto view = std::make_shared<ui::ImageView>();

    int completions = 0;
    UIImageViewCategory::setImageWithURL(view, server.url("/pics/a.png"), placeholder, [&] { ++completions; });
    EXPECT_EQ(view->image(), placeholder);
    ASSERT_TRUE(waitFor([&] { return completions == 1; }));
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size().width, 4);
    const auto picture = view->image();

    // The same address as a URL is answered from the table at once.
    auto other = std::make_shared<ui::ImageView>();
    UIImageViewCategory::setImageWithURL(other, *net::Url::parse(server.url("/pics/a.png")), nullptr,
                                         [&] { ++completions; });
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(other->image(), picture);
    EXPECT_EQ(server.requestsFor("/pics/a.png").size(), 1u);

    // Bytes that are no picture leave the placeholder; the completion still runs.
    auto third = std::make_shared<ui::ImageView>();
    UIImageViewCategory::setImageWithURL(third, server.url("/pics/b.png"), placeholder, [&] { ++completions; });
    ASSERT_TRUE(waitFor([&] { return completions == 3; }));
    EXPECT_EQ(third->image(), placeholder);
}
