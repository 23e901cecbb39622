/*
 * Drives the process-wide AppDownloadManager against the fixture's scripted server and checks its
 * four URL maps (running, waiting, paused, finished), the DownloadTaskManager records and the
 * files on disk. Each test makes tasks with create, which routes a reply and queues a task, then
 * calls startDownload and spins the main run loop through waitFor until a state is reached.
 * Replies can be held after some bytes until server.release, dropped, refused with an error status
 * or sent without end, which lets a test catch a task mid-transfer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Text.h"
#include "platform/crypto/Md5.h"
#include "services/catalogue/AppDownloadManager.h"
#include "services/catalogue/DownloadTaskManager.h"
#include "tests/services/catalogue/CatalogueProgramTest.h"
#include "tests/services/catalogue/DownloadFixtures.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/NotificationCounter.h"

using core::RunLoop;
using downloadtest::documentsPath;
using downloadtest::fileText;
using downloadtest::packageBytes;
using downloadtest::packageInfo;
using downloadtest::packageScript;
using testsupport::ScriptedReply;

namespace {

// A task's state texts come from the app's bundle.
class AppDownloadManagerTest : public cataloguetest::CatalogueProgramTest {
protected:
    static AppDownloadManager& manager() { return AppDownloadManager::sharedInstance(); }

    // The manager and its task store are the process's one: the next test finds none of this one's
    // tasks, records or transfers.
    void TearDown() override {
        // Cancelling first stops and forgets the running, waiting and paused tasks; the finished
        // ones are then removed one by one.
        manager().cancelAllDownloadTask();
        // The URLs are copied out first, so removing an item never changes the map while it is
        // being walked.
        std::vector<std::string> finished;
        for (const auto& [url, item] : manager().getFinishedTask()) finished.push_back(url);
        for (const auto& url : finished) manager().removeDownloadedItem(url);
    }

    // Serves `whole` at "/<name>.ipa" and makes its task.
    std::shared_ptr<DownloadItem> create(const std::string& name, const std::string& whole, ScriptedReply shape = {}) {
        // The route is set before the task is made, so any start in the test already finds a
        // reply.
        server.route("GET", "/" + name + ".ipa", packageScript(whole, shape));
        return manager().CreateDownloadTask(packageInfo(name, server.url("/" + name + ".ipa")), false);
    }

    // Gives up after 20 seconds and returns false, so callers wrap it in ASSERT_TRUE and stop
    // instead of hanging.
    bool waitFor(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, 20.0); }

    // Every URL is in at most one map, and at most three run.
    void expectMapsConsistent() {
        // Counts each URL over the four maps; a count above 1 means a task sits in two states at
        // once.
        std::map<std::string, int> seen;
        for (const auto* map : {&manager().downlodingQueue(), &manager().waittingQueue(), &manager().pauseQueue(),
                                &manager().finishedQueue()}) {
            for (const auto& [url, item] : *map) ++seen[url];
        }
        for (const auto& [url, count] : seen) EXPECT_EQ(count, 1) << url;
        EXPECT_LE(manager().downlodingQueue().size(), AppDownloadManager::kMaxRunning);
    }

    // Five tasks whose server holds each reply after its first eighth, started until three run
    // with those bytes in their partial files and two wait; nothing when they never get there.
    std::vector<std::shared_ptr<DownloadItem>> startFiveHeld(const std::string& prefix) {
        // Each reply is held after kHeldAfter bytes, so the three that start stay mid-transfer
        // until server.release.
        std::vector<std::shared_ptr<DownloadItem>> items;
        for (int i = 0; i < 5; ++i) items.push_back(create(prefix + std::to_string(i), whole, ScriptedReply().pausingAfter(kHeldAfter)));
        manager().startDownload();
        // Waiting on the sizes as well as the counts means every running partial file holds
        // exactly the first 25000 bytes before a test pauses or cancels.
        const bool started = waitFor([&] {
            return manager().downlodingQueue().size() == 3 && manager().waittingQueue().size() == 2 &&
                   std::ranges::all_of(manager().downlodingQueue(), [](const auto& entry) {
                       return entry.second->currentSize() >= kHeldAfter;
                   });
        });
        // Callers assert a size of 5, so a timeout ends the test there.
        return started ? items : std::vector<std::shared_ptr<DownloadItem>>();
    }

    // 200000 bytes, so kHeldAfter below is 200000 / 8.
    const std::string whole = packageBytes(200000);
    // An eighth: a fraction a float holds exactly, so that the progress reaches it.
    static constexpr std::size_t kHeldAfter = 25000;
};

}  // namespace

TEST_F(AppDownloadManagerTest, AtMostThreeRunAndEachStateChangeStartsOneMore) {
    std::vector<std::shared_ptr<DownloadItem>> items;
    // Holding each reply after 1000 bytes keeps the running tasks from finishing before the counts
    // are checked.
    for (int i = 0; i < 5; ++i) items.push_back(create("p" + std::to_string(i), whole, ScriptedReply().pausingAfter(1000)));
    int notifications = 0;
    // Every notification rechecks the map rules, so a task briefly in two maps fails the test at
    // that moment.
    const auto observation = core::NotificationCenter::defaultCenter().addObserver(
        kDownloadManagerNotification, nullptr, [&](const core::Notification&) {
            ++notifications;
            expectMapsConsistent();
        });

    // Right after startDownload only one task runs and four wait; the other two slots fill from
    // the run loop as states change, until three are downloading.
    manager().startDownload();
    EXPECT_EQ(manager().downlodingQueue().size(), 1u);
    EXPECT_EQ(manager().waittingQueue().size(), 4u);
    ASSERT_TRUE(waitFor([&] {
        const auto& running = manager().downlodingQueue();
        return running.size() == 3 && std::ranges::all_of(running, [](const auto& entry) {
                   return entry.second->downloadState() == kDownloading;
               });
    }));
    EXPECT_EQ(manager().waittingQueue().size(), 2u);

    // Releasing the held replies lets all five finish, each freed slot taking a waiting task.
    server.release();
    ASSERT_TRUE(waitFor([&] { return manager().getFinishedTask().size() == 5; }));
    for (const auto& item : items) {
        EXPECT_EQ(item->downloadState(), kDownloadFinished);
        // The package matches byte for byte and the partial file is gone.
        EXPECT_EQ(fileText(item->destinationPath()), whole);
        EXPECT_FALSE(std::filesystem::exists(item->temporaryPath()));
    }
    EXPECT_GE(notifications, 15);  // three state changes each
    EXPECT_EQ(DownloadTaskManager::sharedInstance().queryEntityByUrl(items[0]->url())->itemDownloadState,
              kDownloadFinished);
}

TEST_F(AppDownloadManagerTest, APausedDownloadResumesAsANewTaskFromItsPartialFile) {
    // Held after 50000 of the 200000 bytes, so the pause catches it with a known partial size.
    const auto item = create("big", whole, ScriptedReply().pausingAfter(50000));
    manager().startDownload();
    ASSERT_TRUE(waitFor([&] { return item->currentSize() >= 50000; }));
    EXPECT_EQ(item->totalSize(), whole.size());
    manager().pauseDownload(item->url());
    EXPECT_EQ(item->downloadState(), kDownloadPaused);
    EXPECT_EQ(manager().pauseQueue().at(item->url()), item);
    // Pausing keeps the bytes already written, the first 50000.
    EXPECT_EQ(fileText(item->temporaryPath()), whole.substr(0, 50000));
    // The same URL again is the paused task itself; nothing is queued.
    EXPECT_EQ(manager().CreateDownloadTask(packageInfo("big", item->url()), false), item);
    EXPECT_TRUE(manager().waittingQueue().empty());

    server.release();
    // A resume replaces the paused object with a new task in the waiting state rather than
    // reviving it; that task asks for "bytes=50000-", the length of its partial file.
    manager().resumeDownload(item->url());
    const auto resumed = manager().getDownloadItemByUrl(item->url());
    ASSERT_NE(resumed, item);
    EXPECT_EQ(resumed->downloadState(), kDownloadWait);
    ASSERT_TRUE(waitFor([&] { return resumed->downloadState() == kDownloadFinished; }));
    EXPECT_EQ(server.requests().back().header("Range"), "bytes=50000-");
    EXPECT_EQ(fileText(resumed->destinationPath()), whole);
    // Once finished, the URL moves to the finished map and the paused map is left empty.
    EXPECT_TRUE(manager().isExistInFinshQueue(item->url()));
    EXPECT_TRUE(manager().pauseQueue().empty());
}

TEST_F(AppDownloadManagerTest, ACopyForResumingIsMadeOnlyForATaskThatNeitherRunsNorWaitsNorIsDone) {
    const auto item = create("copied", whole);
    // create left this task waiting, and a waiting task gets no copy; a null item gets none
    // either.
    EXPECT_FALSE(manager().CreateDownloadTask(item));
    EXPECT_FALSE(manager().CreateDownloadTask(std::shared_ptr<DownloadItem>()));

    manager().pauseDownload(item->url());
    ASSERT_EQ(item->downloadState(), kDownloadPaused);
    testsupport::NotificationCounter notifications(kDownloadManagerNotification);
    // Now paused, the item gets a copy sharing its URL, both paths, state and app info, marked to
    // resume.
    const auto copy = manager().CreateDownloadTask(item);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, item);
    EXPECT_EQ(copy->url(), item->url());
    EXPECT_EQ(copy->destinationPath(), item->destinationPath());
    EXPECT_EQ(copy->temporaryPath(), item->temporaryPath());
    EXPECT_EQ(copy->downloadState(), kDownloadPaused);
    EXPECT_EQ(copy->appInfo().itemBundleIdentifier, "com.example.copied");
    EXPECT_TRUE(copy->allowResume());
    // Neither queued nor heard by the manager.
    EXPECT_EQ(manager().getDownloadItemByUrl(item->url()), item);
    copy->setDownloadState(kDownloadFailed);
    EXPECT_EQ(notifications.count, 0);
    // Only a running task of the URL is replaced.
    manager().insertDownloadingQueueItem(copy);
    EXPECT_TRUE(manager().downlodingQueue().empty());
    EXPECT_EQ(manager().pauseQueue().at(item->url()), item);
}

TEST_F(AppDownloadManagerTest, FailuresLeaveNoPackageAndAResumeFinishesTheRightBytes) {
    struct Case {
        const char* name;
        ScriptedReply shape;
        std::optional<std::string> md5;
        std::size_t partAfterFailure;
    };
    // The retry uses the uppercase form of the right checksum and still finishes, so the checksum
    // compare ignores case.
    const std::string rightMd5 = crypto::Md5::hex(whole);
    const std::string upperMd5 = core::asciiUppercased(rightMd5);
    const std::vector<Case> cases = {
        {"dropped", ScriptedReply().droppingAfter(70000), std::nullopt, 70000},
        {"wrong-checksum", ScriptedReply(), std::string(32, '0'), 0},
    };
    // The dropped reply stops after 70000 bytes, which the partial file keeps; the wrong-checksum
    // reply sends everything but fails the check and leaves a partial size of 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("GET", std::string("/") + c.name + ".ipa", packageScript(whole, c.shape));
        auto info = packageInfo(c.name, server.url(std::string("/") + c.name + ".ipa"));
        info.itemMd5String = c.md5;
        const auto item = manager().CreateDownloadTask(info, false);
        ASSERT_TRUE(item);
        manager().startDownload();
        ASSERT_TRUE(waitFor([&] { return item->downloadState() == kDownloadFailed; }));
        // A failed task sits in the paused map, where a resume or cancel can find it.
        EXPECT_TRUE(manager().pauseQueue().contains(item->url()));
        EXPECT_FALSE(std::filesystem::exists(item->destinationPath()));
        EXPECT_EQ(DownloadItem::fileSizeAtPath(item->temporaryPath()), static_cast<std::int64_t>(c.partAfterFailure));

        server.route("GET", std::string("/") + c.name + ".ipa", packageScript(whole));
        info.itemMd5String = upperMd5;
        // Cancelling before recreating forgets the failed task, so CreateDownloadTask makes a
        // fresh one for the same URL.
        manager().cancelDownload(item->url());
        const auto again = manager().CreateDownloadTask(info, false);
        ASSERT_TRUE(again);
        if (c.partAfterFailure > 0) {
            // A cancel forgets the part: the new task starts from nothing.
            EXPECT_FALSE(std::filesystem::exists(again->temporaryPath()));
        }
        manager().startDownload();
        ASSERT_TRUE(waitFor([&] { return again->downloadState() == kDownloadFinished; }));
        EXPECT_EQ(fileText(again->destinationPath()), whole);
    }
}

TEST_F(AppDownloadManagerTest, ADroppedConnectionResumesWhereTheFileEnds) {
    // The connection drops after 60000 bytes, which the partial file keeps.
    const auto item = create("cut", whole, ScriptedReply().droppingAfter(60000));
    manager().startDownload();
    ASSERT_TRUE(waitFor([&] { return item->downloadState() == kDownloadFailed; }));
    // The full reply replaces the route; the resumed task then asks only for the rest, from byte
    // 60000.
    server.route("GET", "/cut.ipa", packageScript(whole));
    manager().resumeDownload(item->url());
    const auto resumed = manager().getDownloadItemByUrl(item->url());
    ASSERT_TRUE(waitFor([&] { return resumed->downloadState() == kDownloadFinished; }));
    EXPECT_EQ(server.requests().back().header("Range"), "bytes=60000-");
    EXPECT_EQ(fileText(resumed->destinationPath()), whole);
}

TEST_F(AppDownloadManagerTest, AnErrorReplyFailsTheTaskAndNeverBecomesThePackage) {
    server.route("GET", "/missing.ipa", ScriptedReply().withStatus(404).withBody("<html>gone</html>"));
    const auto item = manager().CreateDownloadTask(packageInfo("missing", server.url("/missing.ipa")), false);
    std::filesystem::create_directories(item->temporaryPath().parent_path());
    // A 4-byte partial file is planted first; after the 404 it still reads "part", so the HTML
    // body was neither appended nor made the package.
    ASSERT_TRUE(core::Sandbox::writeAtomically(item->temporaryPath(), core::bytesOf("part")));
    manager().startDownload();
    ASSERT_TRUE(waitFor([&] { return item->downloadState() == kDownloadFailed; }));
    EXPECT_EQ(item->totalSize(), 0);
    EXPECT_EQ(item->downloadPercent(), 0);
    EXPECT_FALSE(std::filesystem::exists(item->destinationPath()));
    EXPECT_EQ(fileText(item->temporaryPath()), "part");
    EXPECT_TRUE(manager().pauseQueue().contains(item->url()));
}

TEST_F(AppDownloadManagerTest, APartialFileThatIsAlreadyWholeStartsOverOnTheNextTry) {
    const auto item = create("whole", whole);
    std::filesystem::create_directories(item->temporaryPath().parent_path());
    // The partial file already holds all 200000 bytes before the first start.
    ASSERT_TRUE(core::Sandbox::writeAtomically(item->temporaryPath(), core::bytesOf(whole)));
    manager().startDownload();
    ASSERT_TRUE(waitFor([&] { return item->downloadState() == kDownloadFailed; }));
    // After that failure the retry sends no Range header and fetches the package from its first
    // byte.
    manager().resumeDownload(item->url());
    const auto resumed = manager().getDownloadItemByUrl(item->url());
    ASSERT_TRUE(waitFor([&] { return resumed->downloadState() == kDownloadFinished; }));
    EXPECT_FALSE(server.requests().back().header("Range"));
    EXPECT_EQ(fileText(resumed->destinationPath()), whole);
}

TEST_F(AppDownloadManagerTest, HostileNamesAndUrlsMakeNoTaskFolderOrRecord) {
    struct Case {
        const char* name;
        std::string url;
        std::optional<std::string> destination;
        std::optional<std::string> temporary;
    };
    const std::string url = server.url("/x.ipa");
    std::filesystem::create_directories(documentsPath("IPA"));
    // The link points back at the sandbox root, so "IPA/link/escape.ipa" would land at the root's
    // escape.ipa, which the last checks look for.
    std::filesystem::create_directory_symlink(core::Sandbox::root(), documentsPath("IPA/link"));
    const std::vector<Case> cases = {
        {"parent", url, "IPA/../../escape.ipa", "IPA/x/x.tmp"},
        {"parent in temp", url, "IPA/x/x.ipa", "IPA/x/../../../escape.tmp"},
        {"outside IPA", url, "Library/x.ipa", "Library/x.tmp"},
        {"absolute", url, "/tmp/escape.ipa", "/tmp/escape.tmp"},
        {"no folder", url, "IPA", "IPA"},
        {"empty component", url, "IPA//x.ipa", "IPA//x.tmp"},
        {"through a link", url, "IPA/link/escape.ipa", "IPA/link/escape.tmp"},
        {"missing", url, std::nullopt, std::nullopt},
        {"file url", "file:///etc/passwd", "IPA/x/x.ipa", "IPA/x/x.tmp"},
        {"no url", "", "IPA/x/x.ipa", "IPA/x/x.tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadInfo info = packageInfo("x", c.url);
        // An empty URL in the table stands for a missing one, so the field is cleared rather than
        // set to "".
        if (c.url.empty()) info.itemDownloadUrl.reset();
        info.itemRelativeDownloadDestPath = c.destination;
        info.itemRelativeDownloadTempPath = c.temporary;
        // Each case breaks one rule: a parent reference in either path, a path outside IPA or
        // absolute, IPA itself with no task folder, an empty component, a detour through the link,
        // no paths, a file URL or no URL.
        EXPECT_FALSE(manager().CreateDownloadTask(info, false));
    }
    // Refused tasks leave nothing behind: no running task, no stored record and no IPA/x folder.
    EXPECT_TRUE(manager().getDownloadingTask().empty());
    EXPECT_FALSE(DownloadTaskManager::sharedInstance().isExistDownloadTask(url));
    EXPECT_FALSE(std::filesystem::exists(documentsPath("IPA/x")));
    EXPECT_FALSE(std::filesystem::exists(core::Sandbox::root() / "escape.ipa"));
    EXPECT_FALSE(std::filesystem::exists(core::Sandbox::root() / "escape.tmp"));
}

TEST_F(AppDownloadManagerTest, CancelStopsTheTransferAndForgetsTheTask) {
    const auto running = create("running", whole, ScriptedReply().pausingAfter(30000));
    testsupport::NotificationCounter notifications(kDownloadManagerNotification);
    manager().startDownload();
    // Right after startDownload the single task is already in the running map.
    ASSERT_EQ(manager().downlodingQueue().begin()->second, running);
    ASSERT_TRUE(waitFor([&] { return running->currentSize() >= 30000; }));
    // Made once the running task's state has stopped changing, so that no start attempt picks it up.
    const auto waiting = create("waiting", whole);
    ASSERT_TRUE(manager().waittingQueue().contains(waiting->url()));

    // The waiting task is cancelled first, so the slot freed by cancelling the running one has
    // nothing left to start.
    for (const auto& item : {waiting, running}) {
        SCOPED_TRACE(item->url());
        const int before = notifications.count;
        manager().cancelDownload(item->url());
        EXPECT_FALSE(manager().getDownloadItemByUrl(item->url()));
        EXPECT_EQ(item->downloadState(), kDownloadNotStart);
        EXPECT_EQ(item->currentSize(), 0);
        EXPECT_EQ(item->totalSize(), 0);
        EXPECT_EQ(item->downloadPercent(), 0);
        EXPECT_GE(notifications.count, before + 2);
        EXPECT_FALSE(DownloadTaskManager::sharedInstance().isExistDownloadTask(item->url()));
        // A cancel also deletes the partial file and the stored record, not only the map entry.
        EXPECT_FALSE(std::filesystem::exists(item->temporaryPath()));
    }
    // The held transfer is released after its cancel; 0.2 seconds of run loop give its remaining
    // bytes time to arrive, and they must write neither file nor start another task.
    server.release();
    RunLoop::main().runFor(0.2);
    EXPECT_FALSE(std::filesystem::exists(running->temporaryPath()));
    EXPECT_FALSE(std::filesystem::exists(running->destinationPath()));
    EXPECT_TRUE(manager().getDownloadingTask().empty());
}

// The manager restores its tasks on first use: a process of its own.
TEST_F(AppDownloadManagerTest, StoredTasksComeBackFinishedOrPausedWithoutANotification) {
    // The store is filled before the manager's first use in a new process, so the restore reads
    // these three records.
    testsupport::inFreshProcess([this] {
        auto& store = DownloadTaskManager::sharedInstance();
        // No state is set on this one; only its package file on disk makes it come back finished.
        const auto finished = DownloadItem::create(server.url("/done.ipa"), documentsPath("IPA/d_1_1/d.ipa"),
                                                   documentsPath("IPA/d_1_1/d.tmp"));
        std::filesystem::create_directories(finished->destinationPath().parent_path());
        ASSERT_TRUE(core::Sandbox::writeAtomically(finished->destinationPath(), core::bytesOf("package")));
        const auto storedFinished = DownloadItem::create(server.url("/state5.ipa"), documentsPath("IPA/f_1_1/f.ipa"),
                                                         documentsPath("IPA/f_1_1/f.tmp"));
        // This one has no file, yet comes back finished by its stored state alone.
        storedFinished->setDownloadState(kDownloadFinished);
        const auto partial = DownloadItem::create(server.url("/part.ipa"), documentsPath("IPA/p_1_1/p.ipa"),
                                                  documentsPath("IPA/p_1_1/p.tmp"));
        // Stored as downloading with 1234 bytes on disk, it comes back paused with its current
        // size taken from the file.
        partial->setDownloadState(kDownloading);
        partial->setTotalSize(static_cast<double>(whole.size()));
        std::filesystem::create_directories(partial->temporaryPath().parent_path());
        ASSERT_TRUE(core::Sandbox::writeAtomically(partial->temporaryPath(), core::bytesOf(whole.substr(0, 1234))));
        for (const auto& item : {finished, storedFinished, partial}) store.insertDownloadTask(*item);
        server.route("GET", "/part.ipa", packageScript(whole));

        testsupport::NotificationCounter notifications(kDownloadManagerNotification);
        // This first call builds the manager and restores the tasks, posting no notification.
        auto& restored = manager();
        EXPECT_EQ(notifications.count, 0);
        EXPECT_EQ(restored.getFinishedTask().size(), 2u);
        EXPECT_EQ(restored.getFinishedTask().at(finished->url())->downloadState(), kDownloadFinished);
        EXPECT_EQ(restored.getFinishedTask().at(storedFinished->url())->downloadState(), kDownloadFinished);
        const auto paused = restored.pauseQueue().at(partial->url());
        EXPECT_EQ(paused->downloadState(), kDownloadPaused);
        EXPECT_EQ(paused->currentSize(), 1234);

        restored.resumeDownload(partial->url());
        const auto resumed = restored.getDownloadItemByUrl(partial->url());
        ASSERT_TRUE(waitFor([&] { return resumed->downloadState() == kDownloadFinished; }));
        EXPECT_EQ(server.requests().back().header("Range"), "bytes=1234-");
        EXPECT_EQ(fileText(resumed->destinationPath()), whole);

        // Removing a finished item deletes its package file, its record and its map entry.
        restored.removeDownloadedItem(finished->url());
        EXPECT_FALSE(std::filesystem::exists(finished->destinationPath()));
        EXPECT_FALSE(store.isExistDownloadTask(finished->url()));
        EXPECT_FALSE(restored.isExistInFinshQueue(finished->url()));
    });
}

TEST_F(AppDownloadManagerTest, PauseAllPausesWaitingAndRunningTasksAndStartsNoOther) {
    // Three run with 25000 bytes each and two wait when pause-all is called.
    const auto items = startFiveHeld("p");
    ASSERT_EQ(items.size(), 5u);
    testsupport::NotificationCounter notifications(kDownloadManagerNotification);

    // Pause-all covers waiting tasks too, so all five end in the paused map as the same objects.
    manager().pauseAllDownloadTask();
    EXPECT_TRUE(manager().downlodingQueue().empty());
    EXPECT_TRUE(manager().waittingQueue().empty());
    EXPECT_EQ(manager().pauseQueue().size(), 5u);
    expectMapsConsistent();
    EXPECT_GE(notifications.count, 5);
    int partial = 0;
    for (const auto& item : items) {
        EXPECT_EQ(item->downloadState(), kDownloadPaused);
        EXPECT_EQ(manager().pauseQueue().at(item->url()), item);
        partial += fileText(item->temporaryPath()) == whole.substr(0, kHeldAfter);
    }
    // Only the three that ran have partial files with the first 25000 bytes; the two that only
    // waited have none.
    EXPECT_EQ(partial, 3);

    // Nothing of the paused transfers comes back, and a resumed one goes on from its part.
    server.release();
    // Picks an item that has a partial file, so the resume starts from 25000 bytes.
    const auto running = std::ranges::find_if(items, [&](const auto& item) { return fileText(item->temporaryPath()) != "<none>"; });
    manager().resumeDownload((*running)->url());
    const auto resumed = manager().getDownloadItemByUrl((*running)->url());
    ASSERT_TRUE(waitFor([&] { return resumed->downloadState() == kDownloadFinished; }));
    EXPECT_EQ(server.requests().back().header("Range"), "bytes=" + std::to_string(kHeldAfter) + "-");
    EXPECT_EQ(fileText(resumed->destinationPath()), whole);
    // Only the resumed task ran; the other four stay paused and nothing else starts.
    EXPECT_EQ(manager().pauseQueue().size(), 4u);
    EXPECT_TRUE(manager().downlodingQueue().empty());
}

TEST_F(AppDownloadManagerTest, CancelAllForgetsEveryUnfinishedTaskAndLeavesTheFinishedOnes) {
    // Finished before the five start, so it is the one task cancel-all must keep.
    const auto done = create("done", whole);
    manager().startDownload();
    ASSERT_TRUE(waitFor([&] { return done->downloadState() == kDownloadFinished; }));
    const auto items = startFiveHeld("c");
    ASSERT_EQ(items.size(), 5u);
    // Pausing one running task puts tasks in the running, waiting and paused maps at once, so
    // cancel-all is tested against all three.
    manager().pauseDownload(manager().downlodingQueue().begin()->first);
    ASSERT_EQ(manager().pauseQueue().size(), 1u);
    testsupport::NotificationCounter notifications(kDownloadManagerNotification);

    manager().cancelAllDownloadTask();
    EXPECT_TRUE(manager().getDownloadingTask().empty());
    EXPECT_GE(notifications.count, 5);
    for (const auto& item : items) {
        SCOPED_TRACE(item->url());
        EXPECT_EQ(item->downloadState(), kDownloadNotStart);
        EXPECT_EQ(item->currentSize(), 0);
        EXPECT_FALSE(std::filesystem::exists(item->temporaryPath()));
        EXPECT_FALSE(DownloadTaskManager::sharedInstance().isExistDownloadTask(item->url()));
    }
    // The finished task keeps its map entry, its package file and its stored record.
    EXPECT_EQ(manager().getFinishedTask().size(), 1u);
    EXPECT_EQ(manager().getFinishedTask().at(done->url()), done);
    EXPECT_EQ(fileText(done->destinationPath()), whole);
    EXPECT_TRUE(DownloadTaskManager::sharedInstance().isExistDownloadTask(done->url()));
}

TEST_F(AppDownloadManagerTest, AnEndlessReplyFailsTheTaskAndLeavesNoFile) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::optional<double> catalogueSize;
    };
    const std::vector<Case> cases = {
        {"endless package of a known size", ScriptedReply().sendingForever(), 100000},
        {"endless error page", ScriptedReply().withStatus(404).sendingForever(), std::nullopt},
    };
    // Neither reply ends: a package with a catalogue size of 100000 bytes, and a 404 page. Either
    // way the task fails and leaves no partial or package file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.catalogueSize ? "endless" : "missing";
        server.route("GET", "/" + name + ".ipa", c.reply);
        auto info = packageInfo(name, server.url("/" + name + ".ipa"));
        // The second case clears the catalogue size, so no size is expected for its reply.
        info.itemTotalSize = c.catalogueSize;
        const auto item = manager().CreateDownloadTask(info, false);
        ASSERT_TRUE(item);
        manager().startDownload();
        ASSERT_TRUE(waitFor([&] { return item->downloadState() == kDownloadFailed; }));
        EXPECT_FALSE(std::filesystem::exists(item->temporaryPath()));
        EXPECT_FALSE(std::filesystem::exists(item->destinationPath()));
        EXPECT_TRUE(manager().pauseQueue().contains(item->url()));
    }
}
