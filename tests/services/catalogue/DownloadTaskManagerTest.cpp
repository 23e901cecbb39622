/*
 * Tests the download task store, which keeps one record per download URL in table
 * DownloadItemEntity of download.db, with the URL kept as cipher text. Tasks are read back as
 * DownloadItems whose size and state come from the files on disk. The task helper builds an item
 * with fixed app info under IPA/<name>_1_1.0/. rawRows reads the table directly to check what was
 * written. Some tests run in a fresh process so they can check or prepare the store file before
 * the store first opens it; the others use a fixture whose TearDown deletes every task in the
 * shared store.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/session/DesEncrypt.h"
#include "platform/core/Sandbox.h"
#include "platform/storage/Database.h"
#include "services/catalogue/DownloadTaskManager.h"
#include "tests/services/catalogue/CatalogueProgramTest.h"
#include "tests/services/catalogue/DownloadFixtures.h"
#include "tests/support/FreshProcess.h"

using downloadtest::documentsPath;

namespace {

// Builds an unstored item with its .ipa and .tmp paths in Documents under IPA/<name>_1_1.0/. It
// carries id "1", version "1.0", version code 3 and digest "abc", the values the tests expect
// back. For example, name "a" gives the relative temporary path IPA/a_1_1.0/a.tmp.
std::shared_ptr<DownloadItem> task(const std::string& url, const std::string& name) {
    const std::string folder = "IPA/" + name + "_1_1.0/" + name;
    auto item = DownloadItem::create(url, documentsPath(folder + ".ipa"), documentsPath(folder + ".tmp"));
    DownloadAppInfo app;
    app.itemId = "1";
    app.itemBundleIdentifier = name;
    app.itemVersionName = "1.0";
    app.itemVersionCode = 3;
    app.itemMd5String = "abc";
    item->setAppInfo(app);
    return item;
}

// Creates the parent folders first. ASSERT_TRUE in a void helper returns only from this helper,
// not from the calling test.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(core::Sandbox::writeAtomically(path, core::bytesOf(text)));
}

// Opens download.db directly, bypassing the store. std::get throws if the open or the query
// produced the other variant alternative instead of a handle or rows.
std::vector<storage::SqlRow> rawRows(const std::string& sql) {
    auto opened = storage::Database::open(documentsPath("download.db"));
    auto result = std::get<storage::Database>(opened).query(sql);
    return std::get<std::vector<storage::SqlRow>>(result);
}

DownloadTaskManager& store() { return DownloadTaskManager::sharedInstance(); }

// The store is the process's one: each test forgets the records it made. A task's state texts come
// from the app's bundle.
class DownloadTaskManagerTest : public cataloguetest::CatalogueProgramTest {
protected:
    void TearDown() override {
        // Deletes, by URL, every task the shared store returns, so the next test starts with an
        // empty table.
        for (const auto& item : store().getAllDownloadTask()) store().deleteDownloadTask(item->url());
    }
};

}  // namespace

// Here and below, the store of a process of its own, opened first in this test's sandbox, where
// the test reads or prepares its file.
TEST(DownloadTaskStoreFile, OneRecordPerUrlKeptUnderItsCipherText) {
    testsupport::inFreshProcess([] {
        const std::string url = "http://127.0.0.1/Apps/a.ipa";
        auto item = task(url, "a");
        item->setTotalSize(5000);
        store().insertDownloadTask(*item);
        item->setDownloadState(kDownloading);
        store().insertDownloadTask(*item);  // finds the record: the state stays as first stored
        auto other = task("http://127.0.0.1/apps/a.ipa", "b");
        store().updateDownloadTask(*other);  // no record: nothing is inserted
        ASSERT_TRUE(store().isExistDownloadTask(url));
        // URLs are compared exactly: a different path case or a percent-encoded dot counts as
        // another URL.
        EXPECT_FALSE(store().isExistDownloadTask("http://127.0.0.1/apps/a.ipa"));
        EXPECT_FALSE(store().isExistDownloadTask("http://127.0.0.1/Apps/a%2Eipa"));

        // The raw row shows how the single record is stored: the URL as cipher text rather than
        // plain text, the state from the first insert (kDownloadNotStart), and the temporary path
        // relative to Documents.
        const auto rows = rawRows("SELECT itemDownloadUrl, itemDownloadState, itemDownloadTempPath FROM DownloadItemEntity");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(std::get<std::string>(rows[0][0]), DesEncrypt::sharedDesEncrypt().DesEncryptString(url));
        EXPECT_NE(std::get<std::string>(rows[0][0]), url);
        EXPECT_EQ(std::get<std::int64_t>(rows[0][1]), kDownloadNotStart);
        EXPECT_EQ(std::get<std::string>(rows[0][2]), "IPA/a_1_1.0/a.tmp");

        // Unlike the second insert, an update of an existing record does write the later state,
        // kDownloading.
        store().updateDownloadTask(*item);
        const auto entity = store().queryEntityByUrl(url);
        ASSERT_TRUE(entity);
        EXPECT_EQ(entity->itemDownloadState, kDownloading);
        EXPECT_EQ(entity->itemTotalSize, 5000);
        EXPECT_EQ(entity->itemVersionCode, 3);
        EXPECT_EQ(entity->itemMd5String, "abc");
        ASSERT_TRUE(entity->itemDownloadCreateDate);

        store().deleteDownloadTask(url);
        EXPECT_FALSE(store().isExistDownloadTask(url));
    });
}

// Six tasks are inserted in order and must come back in that order, oldest first.
TEST_F(DownloadTaskManagerTest, TasksComeBackOldestFirstWithTheirFilesDecidingSizeAndState) {
    struct Case {
        const char* name;
        std::int32_t storedState;
        bool withDigest;
        double total;
        const char* finishedFile;  // nullptr: none
        const char* partialFile;
        std::int32_t state;
        double current;
        double percent;
    };
    // Fields: stored state, whether a digest is kept, total, file at the destination (nullptr for
    // none) and partial file, then the expected state, current size and percent. Without a digest,
    // a non-empty finished file means finished at 10 bytes. With a digest, the finished file
    // leaves the stored state as it is: "unchecked" stays downloading at 3 of 10, which is 0.3. An
    // empty finished file is ignored. Otherwise the partial file sets the size: 2 of 8 gives 0.25,
    // and a total of 0 gives 0.
    const std::vector<Case> cases = {
        {"finished", kDownloading, false, 10, "0123456789", "01", kDownloadFinished, 10, 1.0},
        {"checked", kDownloadFinished, true, 10, "0123456789", "", kDownloadFinished, 10, 1.0},
        {"unchecked", kDownloading, true, 10, "0123456789", "012", kDownloading, 3, 0.3},
        {"empty-finished-file", kDownloading, false, 10, "", "0123", kDownloading, 4, 0.4},
        {"partial-only", kDownloadPaused, false, 8, nullptr, "01", kDownloadPaused, 2, 0.25},
        {"unknown-total", kDownloadFailed, false, 0, nullptr, "0123", kDownloadFailed, 4, 0.0},
    };
    for (const auto& c : cases) {
        auto item = task(std::string("http://127.0.0.1/") + c.name, c.name);
        item->setTotalSize(c.total);
        item->setDownloadState(c.storedState);
        // Cases without a digest clear the optional one before insert, so the record is stored
        // without it.
        if (!c.withDigest) {
            DownloadAppInfo app = item->appInfo();
            app.itemMd5String.reset();
            item->setAppInfo(app);
        }
        if (c.finishedFile) writeFile(item->destinationPath(), c.finishedFile);
        // A partial file is written in every case, an empty one for "checked".
        writeFile(item->temporaryPath(), c.partialFile);
        store().insertDownloadTask(*item);
    }
    const auto restored = store().getAllDownloadTask();
    ASSERT_EQ(restored.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto& item = *restored[i];
        EXPECT_EQ(item.url(), std::string("http://127.0.0.1/") + cases[i].name);
        EXPECT_EQ(item.downloadState(), cases[i].state);
        EXPECT_EQ(item.currentSize(), cases[i].current);
        EXPECT_DOUBLE_EQ(item.downloadPercent(), cases[i].percent);
        // Every restored task allows resuming and carries a create date and the stored version
        // code, whatever its files hold.
        EXPECT_TRUE(item.allowResume());
        EXPECT_TRUE(item.downloadCreateDate());
        EXPECT_EQ(item.appInfo().itemVersionCode, 3);
    }
}

// Rows are written straight into the table, bypassing the store. A missing destination must be
// rebuilt from bundle id, item id and version. A destination outside IPA/, or a bundle id of "..",
// must give no task.
TEST(DownloadTaskStoreFile, RecordsWithoutPathsGetTheCataloguePathsAndStrayPathsGiveNoTask) {
    testsupport::inFreshProcess([] {
        struct Case {
            const char* url;
            std::optional<std::string> destination;
            std::optional<std::string> bundle;
            bool restored;
        };
        // Only "plain" is restored: "up" resolves to the store file through "..", "out" lies
        // outside IPA/, "abs" is absolute, and "badname" has ".." as its bundle id.
        const std::vector<Case> cases = {
            {"http://127.0.0.1/plain", std::nullopt, "com.x", true},
            {"http://127.0.0.1/up", "IPA/../download.db", "com.x", false},
            {"http://127.0.0.1/out", "Library/x.ipa", "com.x", false},
            {"http://127.0.0.1/abs", "/etc/passwd", "com.x", false},
            {"http://127.0.0.1/badname", std::nullopt, "..", false},
        };
        {
            // The first call to the shared store creates download.db and its table, which the raw
            // inserts below need.
            auto opened = storage::Database::open(documentsPath("download.db"));
            (void)store().isExistDownloadTask("http://127.0.0.1/none");  // makes the store file
        }
        auto db = std::get<storage::Database>(storage::Database::open(documentsPath("download.db")));
        for (const auto& c : cases) {
            // Binds the URL's cipher text, the destination or NULL, the bundle id or NULL, and
            // item id "9"; the version "2.0" is literal in the SQL.
            const std::array<storage::SqlValue, 4> row = {
                DesEncrypt::sharedDesEncrypt().DesEncryptString(c.url),
                c.destination ? storage::SqlValue(*c.destination) : storage::SqlValue(nullptr),
                c.bundle ? storage::SqlValue(*c.bundle) : storage::SqlValue(nullptr), std::string("9")};
            // execute gives no value on success, so ASSERT_FALSE means the insert went through.
            ASSERT_FALSE(db.execute("INSERT INTO DownloadItemEntity (itemDownloadUrl, itemDownloadDestPath, "
                                    "itemBundleIdentifier, itemId, itemVersionName) VALUES (?, ?, ?, ?, '2.0')",
                                    row));
        }
        // A record with no URL at all must also be skipped.
        ASSERT_FALSE(db.execute("INSERT INTO DownloadItemEntity (itemName) VALUES ('no url')"));
        const auto restored = store().getAllDownloadTask();
        ASSERT_EQ(restored.size(), 1u);
        EXPECT_EQ(restored[0]->url(), "http://127.0.0.1/plain");
        // Rebuilt paths follow IPA/<bundle>_<id>_<version>/<bundle>: com.x, 9 and 2.0 give
        // IPA/com.x_9_2.0/com.x.ipa and .tmp.
        EXPECT_EQ(restored[0]->destinationPath(), documentsPath("IPA/com.x_9_2.0/com.x.ipa"));
        EXPECT_EQ(restored[0]->temporaryPath(), documentsPath("IPA/com.x_9_2.0/com.x.tmp"));
    });
}

// Before the store first opens the file, a table is made with six columns and user_version 1, as
// an earlier build left it. The store must add the missing columns and keep the old record, so
// that a new task's total and digest round-trip.
TEST(DownloadTaskStoreFile, AStoreOfAnEarlierBuildGainsTheNewColumnsAndKeepsItsRecords) {
    testsupport::inFreshProcess([] {
        {
            auto db = std::get<storage::Database>(storage::Database::open(documentsPath("download.db")));
            for (const char* sql : {"CREATE TABLE DownloadItemEntity (key INTEGER PRIMARY KEY, itemDownloadUrl TEXT, "
                                    "itemDownloadState INTEGER NOT NULL DEFAULT 0, itemBundleIdentifier TEXT, itemId TEXT, "
                                    "itemVersionName TEXT)",
                                    "PRAGMA application_id = 1447969868", "PRAGMA user_version = 1"}) {
                ASSERT_FALSE(db.execute(sql));
            }
            const std::array<storage::SqlValue, 1> url = {
                DesEncrypt::sharedDesEncrypt().DesEncryptString("http://127.0.0.1/old")};
            ASSERT_FALSE(db.execute("INSERT INTO DownloadItemEntity (itemDownloadUrl, itemDownloadState, "
                                    "itemBundleIdentifier, itemId, itemVersionName) VALUES (?, 3, 'a', '1', '1')",
                                    url));
        }
        auto item = task("http://127.0.0.1/new", "n");
        item->setTotalSize(42);
        store().insertDownloadTask(*item);
        const auto restored = store().getAllDownloadTask();
        ASSERT_EQ(restored.size(), 2u);
        // The old record comes first, being older. The new one keeps total 42 and digest "abc",
        // whose columns the old table lacked.
        EXPECT_EQ(restored[0]->url(), "http://127.0.0.1/old");
        EXPECT_EQ(restored[1]->totalSize(), 42);
        EXPECT_EQ(restored[1]->appInfo().itemMd5String, "abc");
    });
}
