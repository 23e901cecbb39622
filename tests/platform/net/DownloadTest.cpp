/*
 * Drives HttpRequest file downloads against a LoopbackServer and checks which files exist
 * afterwards. A download writes to a temporary file; on success that file is moved to the
 * destination. With resume allowed, an existing temporary file is continued by a Range request
 * from its length. Error statuses fill responseData, capped at kErrorBodyBytes, and leave both
 * files alone. Each download is bounded by the caller's expected size or by the length or range
 * total the reply announces, by the disk's room, or else by the app's download limit. Crossing a
 * bound removes the temporary file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/NetworkError.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestResources.h"

using core::RunLoop;
using core::Sandbox;
using net::HttpRequest;
using testsupport::LoopbackServer;
using testsupport::ReceivedRequest;
using testsupport::ScriptedReply;

namespace {

// Records the reply's Content-Range and every progress fraction, so a test can see where progress
// started and whether any was reported at all.
struct ProgressDelegate : net::HttpRequestDelegate {
    std::vector<double> fractions;
    std::optional<std::string> contentRange;
    void requestDidReceiveResponseHeaders(HttpRequest&, const net::HttpHeaders& headers) override {
        contentRange = headers.value("Content-Range");
    }
    void requestProgress(HttpRequest&, double fraction) override { fractions.push_back(fraction); }
};

std::string contents(const std::filesystem::path& file) {
    const auto bytes = Sandbox::read(file);
    return bytes ? core::textOf(*bytes) : "<none>";
}

void write(const std::filesystem::path& file, const std::string& text) {
    // Creates the folder first because SetUp removes it before each test.
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(Sandbox::writeAtomically(file, core::bytesOf(text)));
}

// Serves "hello world": the rest of it for a range request, all of it otherwise.
ScriptedReply helloWorld(const ReceivedRequest& request) {
    const std::string whole = "hello world";
    const auto range = request.header("Range");
    // "bytes=6-" parses to 6, since stoul stops at the dash. The reply is then 206 with "world"
    // and "bytes 6-10/11", where 10 is always the last of the 11 bytes.
    if (range && range->starts_with("bytes=")) {
        const std::size_t from = std::stoul(range->substr(6));
        return ScriptedReply().withStatus(206).withBody(whole.substr(from)).withContentType("application/octet-stream").withHeader("Content-Range", "bytes " + std::to_string(from) + "-10/11");
    }
    return ScriptedReply().withBody(whole).withContentType("application/octet-stream");
}

// Runs the main loop until the request finishes, which it does within its time-out (nothing moving
// for that long) of its transfer going out; the margin is for a busy machine (see UrlConnectionTest).
bool finishes(const HttpRequest& request) {
    // Allows the request's own time-out plus 30 seconds; false means the loop gave up before the
    // request finished.
    return RunLoop::main().runUntil([&] { return request.isFinished(); }, request.timeOutSeconds() + 30);
}

// SetUp removes the folder that holds both files, so no test finds a file left by an earlier one.
class DownloadTest : public testing::Test {
protected:
    // The program's tests share one sandbox when run in one process: none finds an earlier one's file.
    void SetUp() override { std::filesystem::remove_all(destination.parent_path()); }

    // Sets both paths, the resume choice, the expected size and the recording delegate, starts the
    // request, then pumps the main loop until it finishes.
    std::shared_ptr<HttpRequest> download(const std::string& path, bool resume,
                                          std::optional<long long> expectedSize = std::nullopt) {
        auto request = HttpRequest::create(server.url(path));
        request->setDownloadDestinationPath(destination);
        request->setTemporaryFileDownloadPath(temporary);
        request->setAllowResumeForFileDownloads(resume);
        request->setExpectedDownloadSize(expectedSize);
        request->setDelegate(delegate);
        request->startAsynchronous();
        EXPECT_TRUE(finishes(*request));
        return request;
    }

    LoopbackServer server;
    std::shared_ptr<ProgressDelegate> delegate = std::make_shared<ProgressDelegate>();
    std::filesystem::path destination = Sandbox::documents() / "IPA" / "app_1_2" / "app.ipa";
    std::filesystem::path temporary = Sandbox::documents() / "IPA" / "app_1_2" / "app.tmp";
};

}  // namespace

TEST_F(DownloadTest, AWholeDownloadReportsProgressAndLandsAtItsDestination) {
    server.route("GET", "/app.ipa", helloWorld);
    // Only the folder is made: with no temporary file there is nothing to resume.
    std::filesystem::create_directories(temporary.parent_path());
    const auto request = download("/app.ipa", true);
    EXPECT_FALSE(request->error());
    EXPECT_EQ(contents(destination), "hello world");
    EXPECT_FALSE(std::filesystem::exists(temporary));
    // No temporary file existed, so even with resume allowed no Range header went out.
    EXPECT_FALSE(server.requests()[0].header("Range"));
    ASSERT_FALSE(delegate->fractions.empty());
    EXPECT_DOUBLE_EQ(delegate->fractions.back(), 1.0);
    // A successful download's body goes to the file, so responseData stays empty.
    EXPECT_TRUE(request->responseData().empty());
}

TEST_F(DownloadTest, APartialFileIsContinuedByARangeRequest) {
    server.route("GET", "/app.ipa", helloWorld);
    write(temporary, "hello ");
    const auto request = download("/app.ipa", true);
    EXPECT_FALSE(request->error());
    // The six bytes of "hello " give a Range from 6, and the server answers with the rest of the
    // 11.
    EXPECT_EQ(server.requests()[0].header("Range"), "bytes=6-");
    EXPECT_EQ(delegate->contentRange, "bytes 6-10/11");
    EXPECT_EQ(contents(destination), "hello world");
    ASSERT_FALSE(delegate->fractions.empty());
    // Progress counts the six bytes already on disk, so even the first report is above 6/11, about
    // 0.55.
    EXPECT_GT(delegate->fractions.front(), 0.5);  // counted from where the file already was
    EXPECT_DOUBLE_EQ(delegate->fractions.back(), 1.0);
}

TEST_F(DownloadTest, AFullReplyToAResumeStartsTheFileOver) {
    server.route("GET", "/app.ipa", ScriptedReply().withBody("fresh"));
    write(temporary, "stale-data");
    const auto request = download("/app.ipa", true);
    EXPECT_FALSE(request->error());
    // The ten stale bytes give a Range from 10, but a 200 reply carries a whole body, so the file
    // is rewritten from its start and holds only "fresh".
    EXPECT_EQ(server.requests()[0].header("Range"), "bytes=10-");
    EXPECT_EQ(contents(destination), "fresh");
}

TEST_F(DownloadTest, AnInterruptedDownloadKeepsItsPartForTheNextTry) {
    // The server closes the connection after four body bytes.
    server.route("GET", "/cut.ipa", ScriptedReply().withBody("hello world").droppingAfter(4));
    std::filesystem::create_directories(temporary.parent_path());
    const auto first = download("/cut.ipa", true);
    ASSERT_TRUE(first->error());
    EXPECT_TRUE(net::isNetworkError(*first->error(), net::NetworkErrorCode::connectionFailure));
    // With resume allowed, the four bytes that arrived stay in the temporary file.
    EXPECT_EQ(contents(temporary), "hell");
    EXPECT_FALSE(std::filesystem::exists(destination));

    server.route("GET", "/cut.ipa", helloWorld);
    const auto second = download("/cut.ipa", true);
    EXPECT_FALSE(second->error());
    // The second request's Range starts at the four bytes already kept.
    EXPECT_EQ(server.requests()[1].header("Range"), "bytes=4-");
    EXPECT_EQ(contents(destination), "hello world");
}

TEST_F(DownloadTest, WithoutResumeAFailureLeavesNoPartAndAnErrorPageNeverBecomesTheFile) {
    server.route("GET", "/cut.ipa", ScriptedReply().withBody("hello world").droppingAfter(4));
    server.route("GET", "/gone.ipa", ScriptedReply().withStatus(404).withBody("<html>not here</html>"));
    write(temporary, "old");
    const auto cut = download("/cut.ipa", false);
    // Without resume no Range is sent, even though "old" was waiting in the temporary file.
    EXPECT_FALSE(server.requests()[0].header("Range"));
    ASSERT_TRUE(cut->error());
    // The failed download removes the temporary file, so no part is kept for a later try.
    EXPECT_FALSE(std::filesystem::exists(temporary));

    const auto missing = download("/gone.ipa", false);
    // A 404 is not a request error: its status and body are reported, and no destination file is
    // made.
    EXPECT_FALSE(missing->error());
    EXPECT_EQ(missing->responseStatusCode(), 404);
    EXPECT_EQ(core::textOf(missing->responseData()), "<html>not here</html>");
    EXPECT_FALSE(std::filesystem::exists(destination));
}

TEST_F(DownloadTest, OnlyAWholeFileOrAPartThatContinuesTheFileIsWritten) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        bool fails;
    };
    // A 206 without Content-Range, or one starting at byte 2 when six bytes are on disk, fails. A
    // 203 or a 204 finishes without error, yet none of the four writes the file.
    const std::vector<Case> cases = {
        {"part without a range", ScriptedReply().withStatus(206).withBody("XXXX"), true},
        {"part from elsewhere", ScriptedReply().withStatus(206).withBody("XXXX").withHeader("Content-Range", "bytes 2-5/11"), true},
        {"other success", ScriptedReply().withStatus(203).withBody("XXXX"), false},
        {"no content", ScriptedReply().withStatus(204), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("GET", "/odd.ipa", c.reply);
        write(temporary, "hello ");
        const auto request = download("/odd.ipa", true);
        EXPECT_EQ(request->error().has_value(), c.fails);
        // The six bytes already on disk stay as they were in every case.
        EXPECT_EQ(contents(temporary), "hello ");
        EXPECT_FALSE(std::filesystem::exists(destination));
    }
}

TEST_F(DownloadTest, AnEndlessErrorPageKeepsOnlyItsBeginningAndLeavesThePartAlone) {
    server.route("GET", "/gone.ipa", ScriptedReply().withStatus(404).withBody("<html>gone</html>").sendingForever());
    write(temporary, "hello ");
    const auto request = download("/gone.ipa", true);
    EXPECT_FALSE(request->error());
    EXPECT_EQ(request->responseStatusCode(), 404);
    // The endless error body is cut at kErrorBodyBytes, and the request still ends without error.
    EXPECT_EQ(request->responseData().size(), HttpRequest::kErrorBodyBytes);
    // The repeated body means the kept beginning holds at least two copies.
    EXPECT_TRUE(core::textOf(request->responseData()).starts_with("<html>gone</html><html>gone</html>"));
    EXPECT_EQ(contents(temporary), "hello ");
    EXPECT_FALSE(std::filesystem::exists(destination));
}

TEST_F(DownloadTest, AServerThatSendsBeyondTheAnnouncedLengthFailsAndTheFileGoes) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::optional<long long> expectedSize;
        std::string partial;
        std::string description;
    };
    // Each reply sends forever. Under Content-Range "bytes 6-10/11" the bound is the total of 11,
    // whether the caller gave no size or a larger one, or the reply also announces the largest
    // length a long long can hold.
    const std::vector<Case> cases = {
        {"beyond the known size", ScriptedReply().sendingForever(), 100000, "",
         "The server sent more than the download's expected size of 100000 bytes"},
        {"beyond the range total",
         ScriptedReply().withStatus(206).withHeader("Content-Range", "bytes 6-10/11").sendingForever(), std::nullopt,
         "hello ", "The server sent more than the download's announced length of 11 bytes"},
        // The reply's own figure counts over the caller's.
        {"beyond the range total, with a larger known size",
         ScriptedReply().withStatus(206).withHeader("Content-Range", "bytes 6-10/11").sendingForever(), 1 << 30,
         "hello ", "The server sent more than the download's announced length of 11 bytes"},
        {"beyond the range total, announcing a length no file reaches",
         ScriptedReply()
             .withStatus(206)
             .withHeader("Content-Range", "bytes 6-10/11")
             .sendingForever()
             .announcing(std::numeric_limits<long long>::max()),
         std::nullopt, "hello ", "The server sent more than the download's announced length of 11 bytes"},
    };
    // The request is built by hand here with no delegate; the loop checks only the error and the
    // files.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("GET", "/endless.ipa", c.reply);
        if (c.partial.empty()) {
            std::filesystem::create_directories(temporary.parent_path());
        } else {
            write(temporary, c.partial);
        }
        auto request = HttpRequest::create(server.url("/endless.ipa"));
        request->setDownloadDestinationPath(destination);
        request->setTemporaryFileDownloadPath(temporary);
        request->setAllowResumeForFileDownloads(true);
        request->setExpectedDownloadSize(c.expectedSize);
        request->startAsynchronous();
        ASSERT_TRUE(finishes(*request));
        ASSERT_TRUE(request->error());
        EXPECT_TRUE(net::isNetworkError(*request->error(), net::NetworkErrorCode::tooLarge));
        // The description names which bound was passed and its figure.
        EXPECT_EQ(request->error()->userInfo["description"], c.description);
        // The six bytes already kept are removed too, so a resumed part does not survive the
        // failure.
        EXPECT_FALSE(std::filesystem::exists(temporary));
        EXPECT_FALSE(std::filesystem::exists(destination));
    }
}

TEST_F(DownloadTest, AReplyAnnouncingMoreThanTheExpectedSizeOrTheDiskHoldsFailsAtOnceAndLeavesNoFile) {
    constexpr long long kTerabyte = 1'000'000'000'000;
    // 2^62 bytes, far beyond any disk.
    constexpr long long kNoDiskHolds = 1ll << 62;
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::optional<long long> expectedSize;
        std::string partial;
        net::NetworkErrorCode code;
    };
    // A length or range total that is already too large is refused before any byte is taken.
    // Beyond the expected size this gives tooLarge; beyond the disk's room it gives noSpace.
    const std::vector<Case> cases = {
        {"length beyond the expected size", ScriptedReply().sendingForever().announcing(kTerabyte), 100000, "",
         net::NetworkErrorCode::tooLarge},
        {"range total beyond the expected size",
         ScriptedReply().withStatus(206).withHeader("Content-Range", "bytes 6-999999999999/1000000000000").sendingForever(),
         100000, "hello ", net::NetworkErrorCode::tooLarge},
        {"length beyond the disk", ScriptedReply().sendingForever().announcing(kNoDiskHolds), std::nullopt, "",
         net::NetworkErrorCode::noSpace},
        {"range total beyond the disk",
         ScriptedReply().withStatus(206).withHeader("Content-Range", "bytes 6-/" + std::to_string(kNoDiskHolds)).sendingForever(),
         std::nullopt, "hello ", net::NetworkErrorCode::noSpace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("GET", "/lying.ipa", c.reply);
        // An empty partial still leaves an empty temporary file and its folder.
        write(temporary, c.partial);
        delegate->fractions.clear();
        const auto request = download("/lying.ipa", true, c.expectedSize);
        ASSERT_TRUE(request->error());
        EXPECT_TRUE(net::isNetworkError(*request->error(), c.code));
        // Fractions are cleared before each case, so none at all shows that the refusal came
        // before any body byte.
        EXPECT_TRUE(delegate->fractions.empty());  // not a byte was taken
        EXPECT_FALSE(std::filesystem::exists(temporary));
        EXPECT_FALSE(std::filesystem::exists(destination));
    }
}

TEST_F(DownloadTest, AWholeOrResumedDownloadWithinTheExpectedSizeLands) {
    server.route("GET", "/app.ipa", helloWorld);
    struct Case {
        const char* name;
        std::string partial;
        long long expectedSize;
    };
    // The expected size is an upper bound: a file smaller than it, or exactly equal to it whole or
    // resumed, lands.
    const std::vector<Case> cases = {
        {"whole, smaller than expected", "", 100000},
        {"whole, as expected", "", 11},
        {"resumed, as expected", "hello ", 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(temporary, c.partial);
        const auto request = download("/app.ipa", true, c.expectedSize);
        EXPECT_FALSE(request->error());
        EXPECT_EQ(contents(destination), "hello world");
    }
}

TEST_F(DownloadTest, WithNoSizeFromAnyoneTheAppsDownloadLimitBoundsTheFile) {
    // The limit is set through useResources inside inFreshProcess. No expected size is given and
    // the endless reply announces no length, so maxDownloadBytes of 100000 is the only bound.
    testsupport::inFreshProcess([&] {
        testsupport::useResources({{"network", {{"maxDownloadBytes", 100000}}}});
        server.route("GET", "/endless.ipa", ScriptedReply().sendingForever());
        std::filesystem::create_directories(temporary.parent_path());
        const auto request = download("/endless.ipa", true);
        ASSERT_TRUE(request->error());
        EXPECT_TRUE(net::isNetworkError(*request->error(), net::NetworkErrorCode::tooLarge));
        // Nobody announced a length: the error names the bound the server passed.
        EXPECT_EQ(request->error()->userInfo["description"], "The server sent more than the app's download limit of 100000 bytes");
        EXPECT_FALSE(std::filesystem::exists(temporary));
        EXPECT_FALSE(std::filesystem::exists(destination));
    });
}
