/*
 * Exercises the file-backed Keychain. Items carry service, account, access group, generic value,
 * label, description and data, and are stored as JSON. add, find, lookup, update and remove each
 * work on that file, so separate Keychain objects on one path see the same items. An item is
 * identified by service, account and group together. An empty group is filled in with the
 * keychain's default, and a query that names a group sees only that group's items. A file that
 * cannot be read as a whole counts as an empty keychain and is moved aside to a .damaged copy by
 * the next successful write. Entries that cannot be used inside a readable file are written back
 * as they were.
 */
#include "platform/device/Keychain.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/core/Sandbox.h"
#include "platform/core/Value.h"

using device::Keychain;
using device::KeychainChanges;
using device::KeychainItem;
using device::KeychainQuery;
using Status = device::Keychain::Status;
namespace fs = std::filesystem;

namespace {

// Each call opens a new Keychain over the same test.db with TEAM.app as default group, so checks
// go through the file rather than one object's memory.
Keychain testKeychain() { return Keychain(core::Sandbox::root() / "Library" / "Keychains" / "test.db", "TEAM.app"); }

// An empty group means the keychain fills in its default group on add.
KeychainItem item(std::string generic, std::string account, std::string group = "") {
    KeychainItem result;
    result.generic = std::move(generic);
    result.account = std::move(account);
    result.accessGroup = std::move(group);
    return result;
}

// Without a group, a query matches an item of any group, as the search for kept, stored under
// group g, shows below.
KeychainQuery byGeneric(std::string generic, std::optional<std::string> group = std::nullopt) {
    KeychainQuery query;
    query.generic = std::move(generic);
    query.accessGroup = std::move(group);
    return query;
}

// Masks off the file-type bits and keeps the permission, setuid, setgid and sticky bits, so the
// result compares directly with 0600 or 0700.
unsigned modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

}  // namespace

TEST(Keychain, ItemsRoundTripThroughTheFile) {
    KeychainItem stored = item("relkavon", "3F2A", "TEAM.other.app");
    stored.service = "svc";
    stored.label = "标签";
    stored.description = "d";
    // The data holds a zero byte and 0xff, so it must round-trip as bytes, not text.
    stored.data = {0x00, 0xff, 0x10, 'x'};
    ASSERT_EQ(testKeychain().add(stored), Status::success);

    // A second keychain object on the same file reads what the first wrote.
    EXPECT_EQ(testKeychain().find(byGeneric("relkavon")), stored);

    KeychainChanges changes;
    changes.account = "new";
    changes.data = core::bytesOf("pw");
    // Only the account and data named in the changes are replaced.
    ASSERT_EQ(testKeychain().update(byGeneric("relkavon"), changes), Status::success);
    const auto updated = testKeychain().find(byGeneric("relkavon"));
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->account, "new");
    EXPECT_EQ(updated->data, core::bytesOf("pw"));
    EXPECT_EQ(updated->label, "标签");  // untouched attributes stay

    EXPECT_EQ(testKeychain().remove(byGeneric("relkavon")), Status::success);
    EXPECT_EQ(testKeychain().find(byGeneric("relkavon")), std::nullopt);
    // Once the item is gone, both remove and update report itemNotFound.
    EXPECT_EQ(testKeychain().remove(byGeneric("relkavon")), Status::itemNotFound);
    EXPECT_EQ(testKeychain().update(byGeneric("relkavon"), changes), Status::itemNotFound);
}

TEST(Keychain, AccessGroupsKeepItemsApartAndTheDefaultGroupIsFilledIn) {
    auto keychain = testKeychain();
    ASSERT_EQ(keychain.add(item("UUID", "A", "TEAM.app")), Status::success);
    ASSERT_EQ(keychain.add(item("UUID", "B", "TEAM.other")), Status::success);
    // Stored with an empty group, which find below shows as TEAM.app.
    ASSERT_EQ(keychain.add(item("plain", "C")), Status::success);

    EXPECT_EQ(keychain.find(byGeneric("UUID", "TEAM.app"))->account, "A");
    EXPECT_EQ(keychain.find(byGeneric("UUID", "TEAM.other"))->account, "B");
    // A group holding no item with this generic value gives nothing, even though other groups hold
    // one.
    EXPECT_EQ(keychain.find(byGeneric("UUID", "TEAM.none")), std::nullopt);
    EXPECT_EQ(keychain.find(byGeneric("plain"))->accessGroup, "TEAM.app");

    // Removing with a group deletes that group's item only.
    ASSERT_EQ(keychain.remove(byGeneric("UUID", "TEAM.other")), Status::success);
    EXPECT_EQ(keychain.find(byGeneric("UUID", "TEAM.app"))->account, "A");
    EXPECT_EQ(keychain.find(byGeneric("UUID", "TEAM.other")), std::nullopt);
}

TEST(Keychain, ServiceAccountAndGroupIdentifyAnItem) {
    auto keychain = testKeychain();
    ASSERT_EQ(keychain.add(item("one", "same")), Status::success);
    // "two" has the same empty service, account and default group as "one", so it is a duplicate
    // even though its generic value differs; under another group it is accepted.
    EXPECT_EQ(keychain.add(item("two", "same")), Status::duplicateItem);
    EXPECT_EQ(keychain.add(item("two", "same", "TEAM.other")), Status::success);
    ASSERT_EQ(keychain.add(item("three", "other")), Status::success);

    KeychainChanges clash;
    clash.account = "same";
    // The update would give "three" the same identity as "one", so it is refused as a whole.
    EXPECT_EQ(keychain.update(byGeneric("three"), clash), Status::duplicateItem);
    EXPECT_EQ(keychain.find(byGeneric("three"))->account, "other");  // nothing written
}

TEST(Keychain, FileIsReadableByTheOwnerOnly) {
    auto keychain = testKeychain();
    ASSERT_EQ(keychain.add(item("UUID", "A")), Status::success);
    // The file is read-write for its owner only, and its folder is 0700.
    EXPECT_EQ(modeOf(keychain.file()), 0600u);
    EXPECT_EQ(modeOf(keychain.file().parent_path()), 0700u);
    KeychainChanges changes;
    changes.label = "x";
    ASSERT_EQ(keychain.update(byGeneric("UUID"), changes), Status::success);
    // Rewriting the file on update keeps the 0600 mode.
    EXPECT_EQ(modeOf(keychain.file()), 0600u);
}

TEST(Keychain, AnUnreadableFileIsAnEmptyKeychainKeptAsideByTheNextWrite) {
    const std::string goodEntry =
        R"({"service":"","account":"ok","accessGroup":"g","generic":"kept","label":"","description":"","data":"6869"})";
    // Each case spoils the file as a whole: stray bytes, a list cut off, items that are not a
    // list, a top-level array, a byte that is not UTF-8, and 100000 levels of nesting; in every
    // case the good entry must not be rescued.
    const std::string cases[] = {
        "\x01\x02{{{",
        R"({"items":[)" + goodEntry,
        R"({"items":{"a":1}})",
        "[1,2]",
        R"({"items":[{"generic":"bad \xff byte"},)" + goodEntry + "]}",
        R"({"items":[)" + goodEntry + "," + std::string(100'000, '[') + std::string(100'000, ']') + "]}",
    };
    auto keychain = testKeychain();
    // The kept-aside copy is the file's path with .damaged appended.
    fs::path aside = keychain.file();
    aside += ".damaged";
    for (const auto& contents : cases) {
        SCOPED_TRACE(contents.substr(0, 20));
        ASSERT_TRUE(core::Sandbox::writeAtomically(keychain.file(), core::bytesOf(contents)));
        // find shows the damage only as a missing item; lookup reports it as readFailed.
        EXPECT_EQ(keychain.find(byGeneric("kept")), std::nullopt);
        EXPECT_EQ(keychain.lookup(byGeneric("kept")).status, Status::readFailed);
        // add succeeds on the damaged file; afterwards kept is itemNotFound rather than
        // readFailed, so the new file holds only the fresh item.
        ASSERT_EQ(keychain.add(item("fresh", "A")), Status::success);
        EXPECT_EQ(keychain.lookup(byGeneric("kept")).status, Status::itemNotFound);
        EXPECT_EQ(keychain.find(byGeneric("fresh"))->account, "A");
        // Only the newest damaged file is kept.
        EXPECT_EQ(core::Sandbox::read(aside), core::bytesOf(contents));
    }
}

TEST(Keychain, EntriesThisVersionCannotUseAreWrittenBackUnchanged) {
    const std::string good =
        R"({"service":"","account":"ok","accessGroup":"g","generic":"kept","label":"","description":"","data":"6869"})";
    // Entries that cannot be used: required fields absent, data that is not hex digits, a secret
    // field in place of data, and a bare number.
    const core::Value unusable[] = {
        core::Value::parse(R"({"generic":"missing fields","data":"6869"})"),
        core::Value::parse(R"({"service":"","account":"x","accessGroup":"g","generic":"bad","label":"","description":"",
                               "data":"zz"})"),
        core::Value::parse(R"({"service":"","account":"y","accessGroup":"g","generic":"newer","label":"","description":"",
                               "secret":{"v2":"..."}})"),
        core::Value(42),
    };
    // The good entry first, then each unusable entry serialized with dump.
    std::string list = good;
    for (const auto& entry : unusable) list += "," + entry.dump();
    auto keychain = testKeychain();
    const std::string file = R"({"version":1,"items":[)" + list + "]}";
    ASSERT_TRUE(core::Sandbox::writeAtomically(keychain.file(), core::bytesOf(file)));

    // The unusable entry is not found, while the good one beside it still reads, with its hex data
    // turned back into bytes.
    EXPECT_EQ(keychain.find(byGeneric("bad")), std::nullopt);
    EXPECT_EQ(keychain.find(byGeneric("kept"))->data, core::bytesOf("hi"));
    ASSERT_EQ(keychain.add(item("fresh", "A")), Status::success);
    // Two writes, one adding and one removing, rewrite the file.
    ASSERT_EQ(keychain.remove(byGeneric("kept")), Status::success);

    const auto stored = core::parseJson(*core::Sandbox::read(keychain.file()));
    ASSERT_TRUE(stored);
    const auto& items = (*stored)["items"];
    // fresh comes first, followed by each unusable entry exactly as read, in order; kept is gone.
    ASSERT_EQ(items.size(), 1 + std::size(unusable));
    EXPECT_EQ(items[0]["generic"], "fresh");
    for (std::size_t i = 0; i < std::size(unusable); ++i) EXPECT_EQ(items[i + 1], unusable[i]) << i;
    fs::path aside = keychain.file();
    aside += ".damaged";
    // A file with usable entries is not treated as damaged, so nothing is moved aside.
    EXPECT_FALSE(fs::exists(aside));
}

TEST(Keychain, FailedWritesAreReportedAndChangeNothing) {
    // A keychain whose folder is a regular file can't be written, not even by root.
    const auto blocker = core::Sandbox::root() / "blocker";
    ASSERT_TRUE(core::Sandbox::writeAtomically(blocker, core::bytesOf("file")));
    // Both the add and the find after it go through a path under a regular file, so the add fails
    // with writeFailed and the find shows nothing was stored.
    Keychain blocked(blocker / "keychain.db", "TEAM.app");
    EXPECT_EQ(blocked.add(item("UUID", "A")), Status::writeFailed);
    EXPECT_EQ(blocked.find(byGeneric("UUID")), std::nullopt);

    // Text that is not UTF-8 can't be stored; the file keeps its items.
    auto keychain = testKeychain();
    ASSERT_EQ(keychain.add(item("UUID", "A")), Status::success);
    // Account bytes that are not UTF-8 are rejected as invalidItem, leaving the item already
    // stored as it was.
    EXPECT_EQ(keychain.add(item("bad", std::string("\xff\xfe", 2))), Status::invalidItem);
    EXPECT_EQ(keychain.find(byGeneric("UUID"))->account, "A");
    EXPECT_EQ(keychain.find(byGeneric("bad")), std::nullopt);
}

TEST(Keychain, AFolderNamedKeychainDbIsAnEmptyKeychainMovedAsideByTheNextWrite) {
    auto& keychain = Keychain::shared();
    // With no file at all, lookup reports itemNotFound rather than readFailed.
    EXPECT_EQ(keychain.lookup({}).status, Status::itemNotFound) << "no file yet";
    // A directory with contents at the file's path cannot be read as a keychain.
    fs::create_directories(keychain.file() / "inside");
    EXPECT_EQ(keychain.find({}), std::nullopt);
    EXPECT_EQ(keychain.lookup({}).status, Status::readFailed);
    // remove reports the unreadable file as itemNotFound, unlike lookup.
    EXPECT_EQ(keychain.remove({}), Status::itemNotFound);
    // The next add moves the whole directory aside, contents included, and writes a new file in
    // its place.
    ASSERT_EQ(keychain.add(item("UUID", "A")), Status::success);
    EXPECT_EQ(keychain.find(byGeneric("UUID"))->account, "A");
    EXPECT_TRUE(fs::is_directory(keychain.file().string() + ".damaged/inside"));
}

TEST(Keychain, SharedKeychainLivesInTheSandboxWithTheAppGroup) {
    auto& keychain = Keychain::shared();
    // The shared keychain's file is keychain.db in Library/Keychains under the sandbox root, and
    // its default group is the app's team-prefixed group.
    EXPECT_EQ(keychain.file(), core::Sandbox::root() / "Library" / "Keychains" / "keychain.db");
    EXPECT_EQ(keychain.defaultAccessGroup(), "VN7Q2K8R4D.com.vorndal.selfservice");
}
