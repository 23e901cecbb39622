/*
 * Tests an object store that keeps map-valued objects by key within named collections in one
 * SQLite file in the sandbox documents folder. The helpers open the store at one fixed path and
 * read a collection, turning any error into a test failure. They also build objects with an empty
 * key, which addObject fills in, and name the path where an unusable file is set aside. Every test
 * works on that one path, so the file a test leaves behind is what the next opener in that test
 * finds.
 */
#include "platform/storage/ObjectStore.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "platform/core/Sandbox.h"

using storage::Database;
using storage::ObjectStore;
using storage::SqlValue;
using storage::StoredObject;
namespace fs = std::filesystem;

namespace {

fs::path storeFile() { return core::Sandbox::documents() / "objects.sqlite"; }

// If opening fails, the failure is recorded and std::get then throws std::bad_variant_access,
// which ends the test.
ObjectStore openStore() {
    auto opened = ObjectStore::open(storeFile());
    if (auto* error = std::get_if<core::Error>(&opened)) ADD_FAILURE() << error->userInfo.dump();
    return std::get<ObjectStore>(std::move(opened));
}

std::vector<StoredObject> objectsOf(const ObjectStore& store, std::string_view collection) {
    auto result = store.objects(collection);
    if (auto* error = std::get_if<core::Error>(&result)) {
        ADD_FAILURE() << error->userInfo.dump();
        return {};
    }
    return std::get<std::vector<StoredObject>>(result);
}

// The key defaults to empty; addObject writes the key it assigns back into the object, as the
// first test checks.
StoredObject object(core::Value info, std::string key = "") { return StoredObject{std::move(key), std::move(info)}; }

fs::path aside(const fs::path& file) {
    fs::path result = file;
    result += ".damaged";
    return result;
}

// A store with one object, written and closed.
void writeStoreWithOneObject() {
    ObjectStore store = openStore();
    StoredObject one = object({{"title", "kept"}});
    ASSERT_EQ(store.addObject("c", one), std::nullopt);
}

}  // namespace

TEST(ObjectStore, ObjectsPersistAreReplacedByKeyAndRemoved) {
    StoredObject first = object({{"n", "1"}});
    StoredObject second = object({{"n", "2"}, {"size", 1.5}});
    {
        ObjectStore store = openStore();
        ASSERT_EQ(store.addObject("c", first), std::nullopt);
        ASSERT_EQ(store.addObject("c", second), std::nullopt);
        StoredObject elsewhere = object({{"n", "other"}});
        ASSERT_EQ(store.addObject("d", elsewhere), std::nullopt);
    }
    EXPECT_FALSE(first.key.empty());
    EXPECT_NE(first.key, second.key);

    // A new store on the same file reads what the first wrote, collection by collection.
    ObjectStore store = openStore();
    // Objects come back in the order they were first added.
    EXPECT_EQ(objectsOf(store, "c"), (std::vector{first, second}));
    EXPECT_EQ(objectsOf(store, "d").size(), 1u);
    EXPECT_TRUE(objectsOf(store, "none").empty());

    // Replacing keeps the object's place; removing takes only it.
    first.info["n"] = "1 again";
    // Adding an object whose key already exists replaces it in its old position rather than
    // appending it.
    ASSERT_EQ(store.addObject("c", first), std::nullopt);
    EXPECT_EQ(objectsOf(store, "c"), (std::vector{first, second}));
    ASSERT_EQ(store.removeObject("c", second.key), std::nullopt);
    // Removing a key that is absent, or one that lives in another collection (first.key is in c,
    // not d), is no error and removes nothing.
    ASSERT_EQ(store.removeObject("c", "no such key"), std::nullopt);
    ASSERT_EQ(store.removeObject("d", first.key), std::nullopt);
    EXPECT_EQ(objectsOf(store, "c"), std::vector{first});
}

TEST(ObjectStore, KeysAndValuesFromOutsideAreStoredVerbatim) {
    ObjectStore store = openStore();
    // The key itself holds quotes, so removal by key is tested with it too.
    StoredObject tricky = object({{"title", "'); DELETE FROM objects; --"}, {"q", "say \"hi\" it's"}},
                                 "key' OR '1'='1");
    StoredObject plain = object({{"title", "plain"}});
    ASSERT_EQ(store.addObject("c", plain), std::nullopt);
    ASSERT_EQ(store.addObject("c", tricky), std::nullopt);
    EXPECT_EQ(objectsOf(store, "c"), (std::vector{plain, tricky}));
    ASSERT_EQ(store.removeObject("c", tricky.key), std::nullopt);
    EXPECT_EQ(objectsOf(store, "c"), std::vector{plain});
}

TEST(ObjectStore, AValueThatIsNoMapIsRefused) {
    ObjectStore store = openStore();
    // A bare string as info is refused with notAMap, and nothing is written.
    StoredObject bad = object("text");
    const auto error = store.addObject("c", bad);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->domain, ObjectStore::kErrorDomain);
    EXPECT_EQ(error->code, ObjectStore::notAMap);
    EXPECT_TRUE(objectsOf(store, "c").empty());
}

// Whatever stands where the store belongs and is no store of ours is kept aside, and a new, empty
// store takes its place.
TEST(ObjectStore, AnUnusableFileIsKeptAsideAndReplaced) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& file);
    };
    const Case cases[] = {
        {"garbage bytes", [](const fs::path& file) { core::Sandbox::writeAtomically(file, core::Bytes(5000, 0xa5)); }},
        {"another program's database",
         [](const fs::path& file) {
             auto db = std::get<Database>(Database::open(file));
             ASSERT_EQ(db.execute("CREATE TABLE theirs (x)"), std::nullopt);
         }},
        {"a damaged page of our store",
         [](const fs::path& file) {
             writeStoreWithOneObject();
             // Page 2 holds the objects table; scribbling over it breaks the tree.
             std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
             // With 4096-byte pages, page 2 starts at byte 4096, so this write lands at the start
             // of the objects table's page.
             out.seekp(4096);
             const std::string junk(200, '\xff');
             out.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }},
        {"a folder", [](const fs::path& file) { fs::create_directories(file / "inside"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = storeFile();
        // A previous case leaves both a store and an aside copy here; remove_all also clears the
        // folder case.
        fs::remove_all(file);
        fs::remove_all(aside(file));
        c.make(file);
        // When the file can be read, the aside copy must match it byte for byte; for the folder
        // there may be nothing read to compare.
        const auto before = core::Sandbox::read(file);

        ObjectStore store = openStore();
        EXPECT_TRUE(objectsOf(store, "c").empty());
        ASSERT_TRUE(fs::exists(aside(file)));
        if (before) {
            EXPECT_EQ(core::Sandbox::read(aside(file)), before);
        }
        StoredObject fresh = object({{"n", "new"}});
        ASSERT_EQ(store.addObject("c", fresh), std::nullopt);
        // A second store opened on the same file sees the new object, so the replacement is a
        // real, persistent store.
        EXPECT_EQ(objectsOf(openStore(), "c"), std::vector{fresh});
    }
}

// SQLite plays or drops a journal it can read itself; one beside a file it cannot open at all would
// otherwise be played into the new store.
TEST(ObjectStore, AJournalOfAnUnusableFileGoesAsideWithIt) {
    const fs::path file = storeFile();
    // A folder at the store's path can never be opened as a database, yet a journal sits beside
    // it.
    fs::create_directories(file);
    fs::path journal = file;
    journal += "-journal";
    ASSERT_TRUE(core::Sandbox::writeAtomically(journal, core::bytesOf("journal")));

    ObjectStore store = openStore();
    // The journal is moved to objects.sqlite-journal.damaged with its bytes intact.
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(core::Sandbox::read(aside(journal)), core::bytesOf("journal"));
}

TEST(ObjectStore, AGoodStoreIsOpenedAsItIs) {
    writeStoreWithOneObject();
    EXPECT_EQ(objectsOf(openStore(), "c").size(), 1u);
    EXPECT_FALSE(fs::exists(aside(storeFile())));
}

TEST(ObjectStore, APlaceWhereNoFileCanBeIsAnError) {
    const fs::path blocker = core::Sandbox::documents() / "blocker";
    ASSERT_TRUE(core::Sandbox::writeAtomically(blocker, core::bytesOf("a file, not a folder")));
    // A path beneath a regular file cannot be created, so open fails rather than setting the
    // blocker aside.
    auto opened = ObjectStore::open(blocker / "objects.sqlite");
    ASSERT_TRUE(std::holds_alternative<core::Error>(opened));
    // The blocking file is left as it was.
    EXPECT_EQ(core::Sandbox::read(blocker), core::bytesOf("a file, not a folder"));
}

TEST(ObjectStore, ARowChangedByHandIsLeftOutButKept) {
    StoredObject good = object({{"n", "good"}});
    {
        ObjectStore store = openStore();
        ASSERT_EQ(store.addObject("c", good), std::nullopt);
    }
    {
        auto db = std::get<Database>(Database::open(storeFile()));
        // The row is written directly, bypassing the store, with info that is not valid JSON.
        const std::array<SqlValue, 3> row = {std::string("c"), std::string("k"), std::string("not json")};
        ASSERT_EQ(db.execute("INSERT INTO objects (collection, key, info) VALUES (?, ?, ?)", row), std::nullopt);
    }
    // Reading the collection skips the unreadable row and still returns the good one.
    EXPECT_EQ(objectsOf(openStore(), "c"), std::vector{good});
    auto db = std::get<Database>(Database::open(storeFile()));
    auto count = db.query("SELECT count(*) FROM objects");
    ASSERT_TRUE(std::holds_alternative<std::vector<storage::SqlRow>>(count));
    // The skipped row is not deleted: the table still holds both rows.
    EXPECT_EQ(std::get<std::vector<storage::SqlRow>>(count)[0][0], SqlValue(std::int64_t{2}));
}
