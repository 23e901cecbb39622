/*
 * Tests DownloadItem on its own against the loopback server. It covers how the item works out a
 * package's total size, when the catalogue size bounds a transfer, the texts for its states and
 * the detail file's address. It also covers how a pause or cancel during the package check ends
 * the task, and that three classes measure file sizes alike. Each case makes an item whose
 * destination and temporary paths lie under the sandbox's documents, creates their folder, and
 * runs the main loop until the state reaches kDownloadPaused or a later state, which counts as an
 * ending.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/crypto/Md5.h"
#include "platform/net/HttpRequest.h"
#include "services/catalogue/AppDownloadManager.h"
#include "services/catalogue/DownloadItem.h"
#include "services/catalogue/DownloadTaskManager.h"
#include "services/catalogue/StorePlatformHost.h"
#include "tests/services/catalogue/CatalogueProgramTest.h"
#include "tests/services/catalogue/DownloadFixtures.h"
#include "tests/support/LoopbackServer.h"

using downloadtest::documentsPath;
using testsupport::ScriptedReply;

// A task's state texts come from the app's bundle, and its detail file's address from the settings.
using DownloadItemTest = cataloguetest::CatalogueProgramTest;

// Each case starts with a catalogue size of 7777, resume allowed and an optional 100-byte partial
// file. The total becomes the Content-Range total when that is a number (5000) or the body length
// of a plain 200 (4000). It stays 7777 for a range without a total, an unknown "*" total and an
// error page.
TEST_F(DownloadItemTest, TheTotalSizeComesFromTheRangeTotalOrTheLength) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::size_t partial;
        double total;
    };
    const std::vector<Case> cases = {
        {"range total", ScriptedReply().withStatus(206).withBody(std::string(100, 'b')).withHeader("Content-Range", "bytes 100-199/5000"), 100, 5000},
        {"range without total", ScriptedReply().withStatus(206).withBody(std::string(100, 'b')).withHeader("Content-Range", "bytes 100-199"), 100, 7777},
        {"unknown range total", ScriptedReply().withStatus(206).withBody(std::string(100, 'b')).withHeader("Content-Range", "bytes 100-199/*"), 100, 7777},
        {"length alone", ScriptedReply().withBody(std::string(4000, 'b')), 0, 4000},
        {"error page", ScriptedReply().withStatus(500).withBody(std::string(300, 'e')), 0, 7777},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own route and folder, so no partial file or reply leaks into another
        // case.
        const std::string path = "/p" + std::to_string(++n) + ".ipa";
        server.route("GET", path, c.reply);
        const std::string folder = "IPA/p_" + std::to_string(n) + "_1/p";
        auto item = DownloadItem::create(server.url(path), documentsPath(folder + ".ipa"), documentsPath(folder + ".tmp"));
        std::filesystem::create_directories(item->temporaryPath().parent_path());
        if (c.partial > 0) {
            ASSERT_TRUE(core::Sandbox::writeAtomically(item->temporaryPath(), core::bytesOf(std::string(c.partial, 'a'))));
        }
        item->setAllowResume(true);
        item->setTotalSize(7777);
        item->startDownloadTask();
        // Starting only queues the task; nothing is sent until the loop runs.
        EXPECT_EQ(item->downloadState(), kDownloadWait);
        // States from kDownloadPaused upward are endings, so one wait covers finished and failed
        // alike, bounded at 10 seconds.
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return item->downloadState() >= kDownloadPaused; }, 10.0));
        EXPECT_EQ(item->totalSize(), c.total);
    }
}

// A catalogue size that is no byte count a request can take is no size: the reply's own bounds the file.
TEST_F(DownloadItemTest, TheCatalogueSizeBoundsTheDownloadOnlyWhenItIsAByteCount) {
    // A 5000-byte package served as a plain 200. Infinity, 1e30, NaN and -1 are no byte count, so
    // the reply's own length rules and the task finishes. A size of 4999, below the announced
    // 5000, fails the task and leaves no destination file.
    const std::string whole = downloadtest::packageBytes(5000);
    struct Case {
        const char* name;
        double catalogueSize;
        std::int32_t state;
    };
    const std::vector<Case> cases = {
        {"infinite", std::numeric_limits<double>::infinity(), kDownloadFinished},
        {"beyond any file", 1e30, kDownloadFinished},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), kDownloadFinished},
        {"negative", -1, kDownloadFinished},
        {"smaller than the reply announces", 4999, kDownloadFailed},
    };
    server.route("GET", "/p.ipa", ScriptedReply().withBody(whole));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = std::string("IPA/") + c.name + "/p";
        auto item = DownloadItem::create(server.url("/p.ipa"), documentsPath(folder + ".ipa"), documentsPath(folder + ".tmp"));
        std::filesystem::create_directories(item->temporaryPath().parent_path());
        item->setTotalSize(c.catalogueSize);
        item->startDownloadTask();
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return item->downloadState() >= kDownloadPaused; }, 10.0));
        EXPECT_EQ(item->downloadState(), c.state);
        EXPECT_EQ(std::filesystem::exists(item->destinationPath()), c.state == kDownloadFinished);
        // In every case the temporary file is gone once the task ends.
        EXPECT_FALSE(std::filesystem::exists(item->temporaryPath()));
    }
}

// 6, -1 and 9 have no localised text and read as "unknown".
TEST_F(DownloadItemTest, StatesReadAsTheirLocalisedTextsAndOtherValuesAsUnknown) {
    EXPECT_EQ(DownloadItem::getDownloadStateDescriptionFromState(kDownloadPaused), "已暂停");
    EXPECT_EQ(DownloadItem::getDownloadStateDescriptionFromState(kDownloadFinished), "已完成");
    EXPECT_EQ(DownloadItem::getDownloadStateDescriptionFromState(6), "unknown");
    EXPECT_EQ(DownloadItem::getDownloadStateDescriptionFromState(-1), "unknown");
    auto item = DownloadItem::create("http://127.0.0.1/a.ipa", documentsPath("IPA/a/a.ipa"), documentsPath("IPA/a/a.tmp"));
    int changes = 0;
    item->setStateChangedCallback([&](DownloadItem&) { ++changes; });
    // The callback fires only on a change of state, so setting the same state twice counts once.
    item->setDownloadState(9);
    item->setDownloadState(9);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(item->downloadStateDescription(), "unknown");
}

// getPath(n) splits n into n/10^9, (n/10^6)%1000, (n/10^3)%1000 and n itself. For 1234567890123
// that gives 1234, 567, 890; for 12345 it gives 0/0/12/12345, under /appSpace/ios.
TEST_F(DownloadItemTest, TheDetailFileLiesUnderTheIdPath) {
    auto item = DownloadItem::create("http://127.0.0.1/a.ipa", documentsPath("IPA/a/a.ipa"), documentsPath("IPA/a/a.tmp"));
    DownloadAppInfo app;
    app.itemId = "12345";
    item->setAppInfo(app);
    EXPECT_EQ(item->getDetailInfoPath(), StorePlatformHost::baseURL() + "/appSpace/ios/0/0/12/12345/12345.json");
    EXPECT_EQ(DownloadItem::getPath(1234567890123), "/1234/567/890/1234567890123/");
}

TEST_F(DownloadItemTest, APauseOrACancelWhileThePackageIsCheckedKeepsItFromFinishing) {
    const std::string whole = downloadtest::packageBytes(700000);
    server.route("GET", "/p.ipa", ScriptedReply().withBody(whole));
    // The 200 reply with which each task's transfer ends; the file is then in place.
    auto reply = net::HttpRequest::create(server.url("/p.ipa"));
    // A real 200 reply, fetched once and handed to every item's requestFinished instead of running
    // a transfer per item.
    reply->startSynchronous();
    ASSERT_EQ(reply->responseStatusCode(), 200);

    struct Case {
        const char* name;
        // The call made right after requestFinished, before the check answers; null leaves the
        // item alone.
        void (DownloadItem::*interrupt)();
        std::int32_t state;
        bool keepsFile;
    };
    const std::vector<Case> cases = {
        {"paused", &DownloadItem::pauseDownloadTask, kDownloadPaused, true},
        {"cancelled", &DownloadItem::cancelDownloadTask, kDownloadNotStart, false},
        {"left alone", nullptr, kDownloadFinished, true},
    };
    std::vector<std::shared_ptr<DownloadItem>> items;
    for (const auto& c : cases) {
        const std::string folder = std::string("IPA/") + c.name + "/p";
        auto item = DownloadItem::create(server.url("/p.ipa"), documentsPath(folder + ".ipa"), documentsPath(folder + ".tmp"));
        DownloadAppInfo app;
        // The MD5 matches the file already at the destination, so an item left alone passes its
        // check.
        app.itemMd5String = crypto::Md5::hex(whole);
        item->setAppInfo(app);
        std::filesystem::create_directories(item->destinationPath().parent_path());
        ASSERT_TRUE(core::Sandbox::writeAtomically(item->destinationPath(), core::bytesOf(whole)));
        item->requestFinished(*reply);
        // Pausing keeps the file and the paused state; cancelling removes the file and returns the
        // task to not started.
        if (c.interrupt) (item.get()->*c.interrupt)();
        items.push_back(item);
    }
    // Packages are checked one at a time, in the order their transfers ended: once the last has its
    // answer, the others have had theirs.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return items.back()->downloadState() == kDownloadFinished; }, 20.0));
    // The loop has run until the last item finished, so all three checks have answered by now.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(items[i]->downloadState(), cases[i].state);
        EXPECT_EQ(std::filesystem::exists(items[i]->destinationPath()), cases[i].keepsFile);
    }
}

// The three size functions agree: a missing path, a folder and an empty file all read 0, and a
// five-byte file reads 5.
TEST_F(DownloadItemTest, TheTaskTheStoreAndTheManagerTellFileSizesAlike) {
    const auto folder = documentsPath("IPA/sizes");
    std::filesystem::create_directories(folder / "folder");
    ASSERT_TRUE(core::Sandbox::writeAtomically(folder / "empty", {}));
    ASSERT_TRUE(core::Sandbox::writeAtomically(folder / "five", core::bytesOf("12345")));
    const std::vector<std::pair<const char*, std::int64_t>> cases = {
        {"missing", 0}, {"folder", 0}, {"empty", 0}, {"five", 5}};
    for (const auto& [name, size] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(DownloadItem::fileSizeAtPath(folder / name), size);
        EXPECT_EQ(DownloadTaskManager::fileSizeAtPath(folder / name), size);
        EXPECT_EQ(AppDownloadManager::sharedInstance().fileSizeAtPath(folder / name), size);
    }
}
