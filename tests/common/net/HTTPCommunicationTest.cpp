/*
 * Checks HTTPCommunication and the image view loader against a LoopbackServer, running the main
 * run loop through waitFor until completions arrive. Each test routes scripted replies, starts
 * requests, and then checks two things: what a Delivery recorded, and what the server saw. File
 * requests are also checked against their cache entries in the sandbox, using cacheFileOf and
 * filesOutside. The loader tests cover three behaviours: pictures reused from one table, one fetch
 * shared by views asking for the same address, and a view keeping only the picture it last asked
 * for or was given directly.
 */
#include "common/net/HTTPCommunication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/net/UIImageViewCategory.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "tests/support/LoopbackServer.h"

using testsupport::LoopbackServer;
using testsupport::ScriptedReply;

namespace {

// The tests wrap every call in ASSERT_TRUE, so a completion that never comes fails the test once
// runUntil's limit of 10.0 runs out, instead of hanging it.
bool waitFor(const std::function<bool()>& done) { return core::RunLoop::main().runUntil(done, 10.0); }

// What one completion received.
struct Delivery {
    // Counting calls, rather than keeping a flag, lets a test check that a completion ran exactly
    // once.
    int calls = 0;
    // An empty optional after a call means the request delivered nothing.
    std::optional<core::Bytes> data;

    // The block captures this, so the Delivery must stay alive until the request has called it;
    // each test keeps its Delivery on the stack until waitFor has seen the call.
    HTTPCommunication::DidFinishBlock block() {
        return [this](const std::optional<core::Bytes>& d) {
            ++calls;
            data = d;
        };
    }
    // Gives nullopt when nothing was delivered, so comparing it with expected text fails for a
    // failed request rather than matching an empty string.
    std::optional<std::string> text() const {
        if (!data) return std::nullopt;
        return core::textOf(*data);
    }
};

// Sets only the body; every other ScriptedReply setting keeps its default.
ScriptedReply body(std::string text) { return ScriptedReply{}.withBody(std::move(text)); }

// The head of a PNG: enough for a picture to be known by its size.
std::string pngBytes(int width, int height) {
    // The explicit length of 16 is needed because the literal holds zero bytes, which would
    // otherwise end the string early.
    std::string png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    for (int v : {width, height}) {
        // Each side is written as four bytes, most significant first: a width of 4 gives 00 00 00
        // 04, and a height of 3 gives 00 00 00 03.
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
    // An explicit length is needed here too because of the embedded zeros; the result is 16 + 8 +
    // 5 = 29 bytes.
    png.append("\x08\x06\0\0\0", 5);
    return png;
}

std::filesystem::path cacheFileOf(const std::string& address) {
    // The parsed URL is dereferenced without a check, so callers pass only addresses that parse.
    // The result lets tests read or plant the entry the cache uses for that address.
    return HTTPCommunication::cacheFileForUrl(*net::Url::parse(address));
}

// Every file of the sandbox outside `skipped`, with its contents.
std::map<std::string, std::optional<core::Bytes>> filesOutside(const std::filesystem::path& skipped) {
    std::map<std::string, std::optional<core::Bytes>> files;
    const auto root = core::Sandbox::root();
    for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator();
         ++it) {
        // disable_recursion_pending keeps the iterator out of the skipped folder, so cache entries
        // written during a test never enter the snapshot.
        if (it->path() == skipped) {
            it.disable_recursion_pending();
            continue;
        }
        // Directories are left out, and files are keyed by their path relative to the root, so two
        // snapshots compare equal exactly when the same files hold the same bytes.
        if (!it->is_directory()) files[std::filesystem::relative(it->path(), root).string()] = core::Sandbox::read(it->path());
    }
    return files;
}

}  // namespace

TEST(HTTPCommunication, DataRequestsSendTheirHeadersAndBodies) {
    LoopbackServer server;
    server.route("*", "/api", body("answer"));
    Delivery get, post, upload;
    // The three requests run at once; waitFor below waits for all of them.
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
    // Every request, the upload included, carries the same Accept header.
    for (const auto& r : received) EXPECT_EQ(r.header("Accept"), "application/x-www-form-urlencoded");
    // The requests may arrive in any order, so each is picked by method and Content-Type. When
    // nothing matches, it records a failure and returns an empty request, so the remaining checks
    // still run.
    const auto byMethod = [&](const std::string& method, const std::string& type) {
        for (const auto& r : received)
            if (r.method == method && r.header("Content-Type") == type) return r;
        ADD_FAILURE() << method << " " << type;
        return testsupport::ReceivedRequest{};
    };
    EXPECT_EQ(byMethod("GET", "application/x-www-form-urlencoded").query, "v=1");
    const auto form = byMethod("POST", "application/x-www-form-urlencoded");
    EXPECT_EQ(form.body, "a=1&b=2");
    // The body "a=1&b=2" is 7 bytes long.
    EXPECT_EQ(form.header("Content-Length"), "7");
    const auto multipart = byMethod("POST", "multipart/form-data;boundary=0xKhTmLbOuNdArY");
    // The server takes a multipart body apart (it answered, so the parts read with the boundary of
    // the header); the length shows the body went as the caller formatted it.
    EXPECT_EQ(upload.text(), "answer");
    // The Content-Length must equal the byte count of the caller's parts string.
    EXPECT_EQ(multipart.header("Content-Length"), std::to_string(parts.size()));
}

TEST(HTTPCommunication, FailuresAndOtherStatusesDeliverNothingOnce) {
    LoopbackServer server;
    // Three kinds of failure are tried: a 404 that carries a body, a transfer dropped after 3
    // bytes of a 10-byte body, and port 1 on loopback, where nothing listens.
    server.route("GET", "/missing", ScriptedReply{}.withStatus(404).withBody("not here"));
    server.route("GET", "/drop", ScriptedReply{}.withBody("0123456789").droppingAfter(3));
    for (const std::string& address : {server.url("/missing"), server.url("/drop"), std::string("http://127.0.0.1:1/x")}) {
        SCOPED_TRACE(address);
        Delivery delivery;
        auto request = HTTPCommunication::requestDataAsyncWithUrl(address, delivery.block());
        ASSERT_TRUE(waitFor([&] { return delivery.calls > 0; }));
        // The loop keeps running briefly after the first call, so a second completion, if one
        // came, would be counted.
        core::RunLoop::main().runFor(0.1);
        EXPECT_EQ(delivery.calls, 1);
        EXPECT_FALSE(delivery.data);
        // The finished request no longer holds a connection, whether it failed or not.
        EXPECT_FALSE(request->connection);
    }
}

TEST(HTTPCommunication, FileRequestsKeepBodiesOfElevenBytesOrMore) {
    LoopbackServer server;
    // The body is 10 bytes here, against 11 in the next route; these lengths sit on either side of
    // the size kept on disk.
    server.route("GET", "/img/short.png", body("0123456789"));
    server.route("GET", "/img/long.png", body("0123456789A"));

    for (const std::string path : {"/img/short.png", "/img/long.png"}) {
        Delivery delivery;
        HTTPCommunication::requestFileAsyncWithUrl(server.url(path), delivery.block());
        // Nothing is cached yet, so the call returns before the transfer delivers anything.
        EXPECT_EQ(delivery.calls, 0);
        ASSERT_TRUE(waitFor([&] { return delivery.calls > 0; }));
    }
    // The 10-byte body was delivered but never written to its cache file.
    EXPECT_FALSE(std::filesystem::exists(cacheFileOf(server.url("/img/short.png"))));
    EXPECT_EQ(core::Sandbox::read(cacheFileOf(server.url("/img/long.png"))), core::bytesOf("0123456789A"));

    // Answered from the file before the call returns.
    Delivery cached;
    HTTPCommunication::requestFileAsyncWithUrl(server.url("/img/long.png"), cached.block());
    // A count of 1 right after the call shows the cache file answered synchronously, without the
    // run loop.
    EXPECT_EQ(cached.calls, 1);
    EXPECT_EQ(cached.text(), "0123456789A");
    // The short body was not kept, so it is fetched again.
    Delivery again;
    HTTPCommunication::requestFileAsyncWithUrl(server.url("/img/short.png"), again.block());
    ASSERT_TRUE(waitFor([&] { return again.calls > 0; }));
    EXPECT_EQ(again.text(), "0123456789");
    EXPECT_EQ(server.requestsFor("/img/short.png").size(), 2u);
    EXPECT_EQ(server.requestsFor("/img/long.png").size(), 1u);
}

TEST(HTTPCommunication, AnEmptyCacheFileCountsAsMissing) {
    LoopbackServer server;
    server.route("GET", "/img/empty.png", body("the real picture"));
    const auto file = cacheFileOf(server.url("/img/empty.png"));
    // An empty file is planted at the exact path this address maps to.
    ASSERT_TRUE(core::Sandbox::writeAtomically(file, {}));
    Delivery delivery;
    HTTPCommunication::requestFileAsyncWithUrl(server.url("/img/empty.png"), delivery.block());
    // No synchronous answer here shows the empty file was not served.
    EXPECT_EQ(delivery.calls, 0);
    ASSERT_TRUE(waitFor([&] { return delivery.calls > 0; }));
    EXPECT_EQ(delivery.text(), "the real picture");
    // The fetched body replaces the empty file.
    EXPECT_EQ(core::Sandbox::read(file), core::bytesOf("the real picture"));
}

// Addresses a server can make up: each is one entry of its own, inside the cache folder, and
// nothing else in the sandbox changes, the app's own files least of all.
TEST(HTTPCommunication, EveryAddressIsOneEntryInsideTheCacheFolder) {
    LoopbackServer server;
    const auto documents = core::Sandbox::documents();
    // Decoy files in documents share names with some of the cases below; they must come through
    // unchanged.
    ASSERT_TRUE(core::Sandbox::writeAtomically(documents / "contacts.vcf", core::bytesOf("BEGIN:VCARD the book")));
    ASSERT_TRUE(core::Sandbox::writeAtomically(documents / "1.png", core::bytesOf("a picture of the app's")));
    // The snapshot is taken before any fetch and leaves the cache folder out, so only changes
    // elsewhere count.
    const auto before = filesOutside(HTTPCommunication::cacheFolder());

    struct Case {
        std::string address;  // as the app is given it
        std::string served;   // the path the server sees
    };
    const Case cases[] = {
        {"/banner/a/1.png", "/banner/a/1.png"},
        {"/launch/b/1.png", "/launch/b/1.png"},
        {"/p/contacts.vcf", "/p/contacts.vcf"},
        {"/p/local.dat", "/p/local.dat"},
        {"/p/info.quoll", "/p/info.quoll"},
        {"/p/datalist.txt", "/p/datalist.txt"},
        {"/p/download.db", "/p/download.db"},
        {"/p/nanostore.sqlite", "/p/nanostore.sqlite"},
        // The transfer resolves dot segments; the cache keys the address as given.
        {"/p/..", "/"},
        {"/p/../../contacts.vcf", "/contacts.vcf"},
        {"/p/%2F..%2F..%2FDocuments%2Fcontacts.vcf", "/p/%2F..%2F..%2FDocuments%2Fcontacts.vcf"},
        {"/p/%2e%2e%2fcontacts.vcf", "/p/%2e%2e%2fcontacts.vcf"},
        {"/p/", "/p/"},
        {"/q.png?v=1", "/q.png"},
        {"/q.png?v=2", "/q.png"},
        {"/q.png?name=../../Documents/contacts.vcf", "/q.png"},
        {"/n/" + std::string(4000, 'n'), "/n/" + std::string(4000, 'n')},
    };
    // Each body embeds the path and query the server saw, so "/q.png?v=1" and "/q.png?v=2" get
    // different bodies even though the same route serves both.
    const auto bodyOf = [](const testsupport::ReceivedRequest& r) { return "the body of " + r.path + "?" + r.query; };
    for (const auto& c : cases) {
        server.route("GET", c.served, [bodyOf](const testsupport::ReceivedRequest& r) { return body(bodyOf(r)); });
    }
    std::vector<std::string> bodies;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.substr(0, 60));
        Delivery delivery;
        HTTPCommunication::requestFileAsyncWithUrl(server.url(c.address), delivery.block());
        // If two addresses shared an entry, the later one would be answered synchronously from the
        // earlier one's file.
        EXPECT_EQ(delivery.calls, 0) << "answered from another address's entry";
        ASSERT_TRUE(waitFor([&] { return delivery.calls > 0; }));
        ASSERT_TRUE(delivery.text());
        bodies.push_back(*delivery.text());
    }
    // Asked again, each address gets its own body from its own file, with no transfer.
    const auto sent = server.requestCount();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].address.substr(0, 60));
        Delivery cached;
        HTTPCommunication::requestFileAsyncWithUrl(server.url(cases[i].address), cached.block());
        EXPECT_EQ(cached.calls, 1);
        EXPECT_EQ(cached.text(), bodies[i]);
    }
    EXPECT_EQ(server.requestCount(), sent);

    // Nothing outside the cache folder changed, the decoys included.
    EXPECT_EQ(filesOutside(HTTPCommunication::cacheFolder()), before);
    EXPECT_EQ(HTTPCommunication::cacheFolder().parent_path(), core::Sandbox::caches());
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(HTTPCommunication::cacheFolder())) {
        ++entries;
        EXPECT_TRUE(entry.is_regular_file());
        // Every entry name is 64 characters long, whatever the address; even the 4000-character
        // path maps to a name of that length.
        EXPECT_EQ(entry.path().filename().string().size(), 64u);
    }
    // One file per case, 17 in all, so no two addresses collided and no entry landed in a
    // subfolder.
    EXPECT_EQ(entries, std::size(cases));
}

TEST(HTTPCommunication, ACacheEmptiedBehindItsBackIsFilledAgain) {
    LoopbackServer server;
    server.route("GET", "/img/again.png", body("picture bytes"));
    for (int round = 0; round < 2; ++round) {
        // The folder itself is removed, so the fetch has to recreate it before writing the entry.
        std::filesystem::remove_all(HTTPCommunication::cacheFolder());
        Delivery delivery;
        HTTPCommunication::requestFileAsyncWithUrl(server.url("/img/again.png"), delivery.block());
        ASSERT_TRUE(waitFor([&] { return delivery.calls > 0; }));
        EXPECT_EQ(core::Sandbox::read(cacheFileOf(server.url("/img/again.png"))), core::bytesOf("picture bytes"));
    }
    // Each round starts with an empty cache, so each round makes its own transfer.
    EXPECT_EQ(server.requestsFor("/img/again.png").size(), 2u);
}

TEST(HTTPCommunication, AnAddressThatIsNoUrlDeliversNothingAtOnce) {
    Delivery delivery;
    HTTPCommunication::requestFileAsyncWithUrl("not a url", delivery.block());
    // The call is answered synchronously with nothing; no run-loop step is needed.
    EXPECT_EQ(delivery.calls, 1);
    EXPECT_FALSE(delivery.data);
}

TEST(HTTPCommunication, ReportsProgressAgainstTheAnnouncedLength) {
    struct Listener : HTTPCommunicationDelegate {
        float last = 0;
        // Keeps only the latest fraction, so after completion it holds the final progress value.
        void downLoadProgress(float fraction) override { last = fraction; }
    };
    LoopbackServer server;
    server.route("GET", "/p", body("twenty bytes of body"));
    auto listener = std::make_shared<Listener>();
    Delivery delivery;
    auto request = HTTPCommunication::requestDataAsyncWithUrl(server.url("/p"), delivery.block());
    // The delegate is set after the request starts but before the loop runs, and it still hears
    // progress.
    request->delegate = listener;
    ASSERT_TRUE(waitFor([&] { return delivery.calls > 0; }));
    // "twenty bytes of body" is 20 bytes, which is the length the server announces.
    EXPECT_EQ(request->contentSize, 20);
    // After the whole body has arrived, the fraction is 20 / 20 = 1.0.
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
    // The placeholder shows at once, while the fetch is still pending.
    EXPECT_EQ(view->image(), placeholder);
    ASSERT_TRUE(waitFor([&] { return completions == 1; }));
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size().width, 4);
    const auto picture = view->image();

    // The same address as a URL is answered from the table at once.
    auto other = std::make_shared<ui::ImageView>();
    // The same address, passed as a parsed URL rather than text, is answered synchronously:
    // completions reaches 2 without waiting.
    UIImageViewCategory::setImageWithURL(other, *net::Url::parse(server.url("/pics/a.png")), nullptr,
                                         [&] { ++completions; });
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(other->image(), picture);
    EXPECT_EQ(server.requestsFor("/pics/a.png").size(), 1u);

    // Bytes that are no picture leave the placeholder; the completion still runs.
    auto third = std::make_shared<ui::ImageView>();
    UIImageViewCategory::setImageWithURL(third, server.url("/pics/b.png"), placeholder, [&] { ++completions; });
    ASSERT_TRUE(waitFor([&] { return completions == 3; }));
    // The placeholder stays because the bytes do not decode into a picture.
    EXPECT_EQ(third->image(), placeholder);
}

// Views that ask for one address while it is on its way (the home tab's banner and goods list ask
// for theirs at once) share its one fetch: each shows the picture and hears its completion, unless
// it was given something else meanwhile.
TEST(UIImageViewCategory, ViewsAskingForOneAddressAtOnceShareOneFetch) {
    LoopbackServer server;
    // held() makes the server keep the request unanswered until release(), so the other views ask
    // while the fetch is still in flight.
    server.route("GET", "/pics/shared.png", ScriptedReply{}.withBody(pngBytes(4, 4)).held());
    server.route("GET", "/pics/other.png", body(pngBytes(5, 5)));
    const auto placeholder = std::make_shared<ui::Image>("placeholder", ui::Size{1, 1});
    const auto banner = std::make_shared<ui::ImageView>();
    const auto goods = std::make_shared<ui::ImageView>();
    const auto movedOn = std::make_shared<ui::ImageView>();
    int completions = 0;
    for (const auto& view : {banner, goods, movedOn}) {
        UIImageViewCategory::setImageWithURL(view, server.url("/pics/shared.png"), placeholder, [&] { ++completions; });
    }
    EXPECT_EQ(goods->image(), placeholder);
    // movedOn is reassigned with no placeholder and an empty completion.
    UIImageViewCategory::setImageWithURL(movedOn, server.url("/pics/other.png"), nullptr, {});
    // The wait continues until the held request has arrived and movedOn shows its other picture,
    // so the reassignment has taken effect before the shared reply comes.
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1 && movedOn->image(); }));
    server.release();
    ASSERT_TRUE(waitFor([&] { return completions == 3; }));
    EXPECT_EQ(server.requestsFor("/pics/shared.png").size(), 1u);
    ASSERT_TRUE(banner->image());
    EXPECT_EQ(banner->image()->size().width, 4);
    // Both views get the very same image object, decoded once.
    EXPECT_EQ(goods->image(), banner->image());
    EXPECT_EQ(movedOn->image()->size().width, 5);
}

// A reused view or cell is given one address, then another; the first answer comes last. The view
// shows the second picture, whether it came over the network or from the table; the first picture
// still serves its own address.
TEST(UIImageViewCategory, APictureForAnAddressTheViewNoLongerWantsIsDropped) {
    LoopbackServer server;
    server.route("GET", "/pics/late.png", ScriptedReply{}.withBody(pngBytes(4, 4)).held());
    server.route("GET", "/pics/soon.png", body(pngBytes(5, 5)));
    const auto width = [](const std::shared_ptr<ui::ImageView>& view) {
        return view->image() ? view->image()->size().width : -1;
    };
    int lateCompletions = 0, soonCompletions = 0;
    auto overNetwork = std::make_shared<ui::ImageView>();
    UIImageViewCategory::setImageWithURL(overNetwork, server.url("/pics/late.png"), nullptr, [&] { ++lateCompletions; });
    // The second address is answered first, while the first stays held.
    UIImageViewCategory::setImageWithURL(overNetwork, server.url("/pics/soon.png"), nullptr, [&] { ++soonCompletions; });
    ASSERT_TRUE(waitFor([&] { return soonCompletions == 1; }));
    EXPECT_EQ(width(overNetwork), 5);

    auto fromTable = std::make_shared<ui::ImageView>();
    UIImageViewCategory::setImageWithURL(fromTable, server.url("/pics/late.png"), nullptr, [&] { ++lateCompletions; });
    // soon.png is already in the table, so soonCompletions becomes 2 synchronously.
    UIImageViewCategory::setImageWithURL(fromTable, server.url("/pics/soon.png"), nullptr, [&] { ++soonCompletions; });
    EXPECT_EQ(soonCompletions, 2);
    EXPECT_EQ(width(fromTable), 5);

    // A cell whose next row carries its own picture: the loader needs no word of it.
    auto givenDirectly = std::make_shared<ui::ImageView>();
    UIImageViewCategory::setImageWithURL(givenDirectly, server.url("/pics/late.png"), nullptr, [&] { ++lateCompletions; });
    const std::string own = pngBytes(6, 6);
    // The picture is set directly, without going through the loader.
    givenDirectly->setImage(ui::Image::imageWithData(core::Bytes(own.begin(), own.end())));

    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    server.release();
    // All three late completions still run even though no view wants late.png any more.
    ASSERT_TRUE(waitFor([&] { return lateCompletions == 3; }));
    EXPECT_EQ(width(overNetwork), 5);
    EXPECT_EQ(width(fromTable), 5);
    EXPECT_EQ(width(givenDirectly), 6);

    auto fresh = std::make_shared<ui::ImageView>();
    UIImageViewCategory::setImageWithURL(fresh, server.url("/pics/late.png"), nullptr, {});
    // The late picture still went into the table: a fresh view gets it synchronously, still from a
    // single request.
    EXPECT_EQ(width(fresh), 4);
    EXPECT_EQ(server.requestsFor("/pics/late.png").size(), 1u);
}

// Callers give a view its picture (or take it away) with setImage alone, the placeholder shown or
// not; a load started earlier for the view answers later and leaves that choice alone.
TEST(UIImageViewCategory, APictureGivenDirectlyOutlastsTheLoadStartedBeforeIt) {
    LoopbackServer server;
    server.route("GET", "/pics/late.png", ScriptedReply{}.withBody(pngBytes(4, 4)).held());
    const auto picture = [](int side) {
        const std::string png = pngBytes(side, side);
        return ui::Image::imageWithData(core::Bytes(png.begin(), png.end()));
    };
    const auto own = picture(6);
    const auto placeholder = picture(2);
    ASSERT_TRUE(own && placeholder);

    struct Case {
        std::shared_ptr<ui::Image> placeholder;
        std::shared_ptr<ui::Image> givenDirectly;
    };
    // The three cases are: no placeholder and then a picture; a placeholder and then a picture;
    // and a placeholder and then null, which takes the picture away.
    const std::vector<Case> cases = {{nullptr, own}, {placeholder, own}, {placeholder, nullptr}};
    std::vector<std::shared_ptr<ui::ImageView>> views;
    int completions = 0;
    for (const Case& c : cases) {
        auto view = std::make_shared<ui::ImageView>();
        UIImageViewCategory::setImageWithURL(view, server.url("/pics/late.png"), c.placeholder, [&] { ++completions; });
        view->setImage(c.givenDirectly);
        views.push_back(view);
    }
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    server.release();
    ASSERT_TRUE(waitFor([&] { return completions == static_cast<int>(cases.size()); }));
    // Each view ends with exactly what setImage gave it, including null in the third case.
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(views[i]->image(), cases[i].givenDirectly) << "case " << i;
}
