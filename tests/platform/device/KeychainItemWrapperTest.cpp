/*
 * Exercises KeychainItemWrapper, which holds one keychain item chosen by its generic value and
 * optional access group and reads its attributes as strings. objectForKey gives "" for anything
 * not stored. The first setObject that changes a value adds the item, later ones update it, and an
 * unchanged value writes nothing. Each check reopens the same test.db through new Keychain
 * objects, so it sees only what reached storage. TEAM.app is both the group most tests use and the
 * keychain's default group.
 */
#include "platform/device/KeychainItemWrapper.h"

#include <gtest/gtest.h>

#include "platform/core/Sandbox.h"

using device::Keychain;
using device::KeychainItemWrapper;
using device::KeychainQuery;
using Attribute = device::KeychainItemWrapper::Attribute;
using Status = device::Keychain::Status;

namespace {

// Each call builds a new Keychain over the same file in the sandbox's Library/Keychains folder,
// with TEAM.app as the default group.
Keychain testKeychain() { return Keychain(core::Sandbox::root() / "Library" / "Keychains" / "test.db", "TEAM.app"); }

// Query by generic value only, with the access group left unset.
KeychainQuery byGeneric(std::string generic) {
    KeychainQuery query;
    query.generic = std::move(generic);
    return query;
}

}  // namespace

TEST(KeychainItemWrapper, MissingItemReadsEmptyAndIsAddedOnFirstChange) {
    KeychainItemWrapper wrapper("UUID", "TEAM.app", testKeychain());
    // Before anything is stored, all four attributes read as empty strings.
    for (auto key : {Attribute::account, Attribute::label, Attribute::description, Attribute::valueData}) {
        EXPECT_EQ(wrapper.objectForKey(key), "");
    }
    // Setting what is already held writes nothing.
    EXPECT_EQ(wrapper.setObject("", Attribute::account), Status::success);
    // Setting "" over the held "" returned success yet added no item.
    EXPECT_EQ(testKeychain().find(byGeneric("UUID")), std::nullopt);

    // The first real change adds the item; attributes never set are stored empty, and the
    // wrapper's group becomes the item's access group.
    ASSERT_EQ(wrapper.setObject("0B7E1C52-4C1D-4A8E-9F00-2D3C4B5A6978", Attribute::account), Status::success);
    // A fresh Keychain object on the same file proves the item was written out, not just held by
    // the wrapper.
    const auto stored = testKeychain().find(byGeneric("UUID"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->account, "0B7E1C52-4C1D-4A8E-9F00-2D3C4B5A6978");
    EXPECT_EQ(stored->accessGroup, "TEAM.app");
    EXPECT_EQ(stored->label, "");
    EXPECT_TRUE(stored->data.empty());

    // A new wrapper with the same generic value and group loads the stored account when
    // constructed.
    KeychainItemWrapper reopened("UUID", "TEAM.app", testKeychain());
    EXPECT_EQ(reopened.objectForKey(Attribute::account), "0B7E1C52-4C1D-4A8E-9F00-2D3C4B5A6978");
}

TEST(KeychainItemWrapper, ChangesUpdateTheOneStoredItem) {
    KeychainItemWrapper wrapper("relkavon", "TEAM.store", testKeychain());
    // The first set adds the item and the next three must update it in place.
    ASSERT_EQ(wrapper.setObject("passport", Attribute::account), Status::success);
    ASSERT_EQ(wrapper.setObject("secret", Attribute::valueData), Status::success);
    ASSERT_EQ(wrapper.setObject("lbl", Attribute::label), Status::success);
    ASSERT_EQ(wrapper.setObject("desc", Attribute::description), Status::success);

    KeychainItemWrapper reopened("relkavon", "TEAM.store", testKeychain());
    // Every attribute survives the reopen, including valueData, which is read back as text.
    EXPECT_EQ(reopened.objectForKey(Attribute::account), "passport");
    EXPECT_EQ(reopened.objectForKey(Attribute::valueData), "secret");
    EXPECT_EQ(reopened.objectForKey(Attribute::label), "lbl");
    EXPECT_EQ(reopened.objectForKey(Attribute::description), "desc");

    // One item only: removing it leaves none behind.
    ASSERT_EQ(testKeychain().remove(byGeneric("relkavon")), Status::success);
    EXPECT_EQ(testKeychain().find(byGeneric("relkavon")), std::nullopt);
}

TEST(KeychainItemWrapper, ItemsOfOtherGroupsAreNotSeen) {
    KeychainItemWrapper mine("UUID", "TEAM.app", testKeychain());
    ASSERT_EQ(mine.setObject("mine", Attribute::account), Status::success);
    // The same generic value under another group starts empty and its set adds a separate item,
    // leaving TEAM.app's account as it was.
    KeychainItemWrapper theirs("UUID", "TEAM.other", testKeychain());
    EXPECT_EQ(theirs.objectForKey(Attribute::account), "");
    ASSERT_EQ(theirs.setObject("theirs", Attribute::account), Status::success);
    EXPECT_EQ(KeychainItemWrapper("UUID", "TEAM.app", testKeychain()).objectForKey(Attribute::account), "mine");

    // Without a group the item goes into the default group and any group's item is found.
    KeychainItemWrapper anyGroup("probe", std::nullopt, testKeychain());
    ASSERT_EQ(anyGroup.setObject("p", Attribute::account), Status::success);
    // The stored group is TEAM.app, the default given to testKeychain.
    EXPECT_EQ(testKeychain().find(byGeneric("probe"))->accessGroup, "TEAM.app");
}

TEST(KeychainItemWrapper, ResetDeletesTheStoredItem) {
    KeychainItemWrapper wrapper("relkavon", "TEAM.store", testKeychain());
    EXPECT_EQ(wrapper.resetKeychainItem(), Status::success);  // nothing stored yet
    ASSERT_EQ(wrapper.setObject("passport", Attribute::account), Status::success);
    ASSERT_EQ(wrapper.setObject("secret", Attribute::valueData), Status::success);

    // Reset deletes the item and clears the values the wrapper holds, so both attributes read
    // empty again.
    EXPECT_EQ(wrapper.resetKeychainItem(), Status::success);
    EXPECT_EQ(wrapper.objectForKey(Attribute::account), "");
    EXPECT_EQ(wrapper.objectForKey(Attribute::valueData), "");
    EXPECT_EQ(testKeychain().find(byGeneric("relkavon")), std::nullopt);

    // After a reset, the next set adds a fresh item; the valueData from before the reset does not
    // come back.
    ASSERT_EQ(wrapper.setObject("again", Attribute::account), Status::success);
    const auto stored = testKeychain().find(byGeneric("relkavon"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->account, "again");
    EXPECT_TRUE(stored->data.empty());
}

TEST(KeychainItemWrapper, FailedWriteIsReportedAndTheValueKept) {
    // A regular file where the keychain's folder should be makes every write fail.
    const auto blocker = core::Sandbox::root() / "blocker";
    ASSERT_TRUE(core::Sandbox::writeAtomically(blocker, core::bytesOf("file")));
    KeychainItemWrapper wrapper("UUID", "TEAM.app", Keychain(blocker / "keychain.db", "TEAM.app"));
    // The write reports writeFailed, yet the wrapper keeps "ID" in memory, so objectForKey shows a
    // value that storage does not hold.
    EXPECT_EQ(wrapper.setObject("ID", Attribute::account), Status::writeFailed);
    EXPECT_EQ(wrapper.objectForKey(Attribute::account), "ID");
}
