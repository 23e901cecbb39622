/*
 * Tests StoredCredentials, which keeps the account name in the standard user defaults under
 * USERNAME and the password in a keychain item. A password found in the defaults is moved into the
 * keychain when it is read and deleted from the defaults, and it wins over the keychain even when
 * written after store. clearUserData also empties the identity fields of the shared LoginInfo. The
 * helpers query the keychain and the defaults file directly, so each check sees what is actually
 * stored.
 */
#include "common/session/StoredCredentials.h"

#include <gtest/gtest.h>

#include <string>

#include "common/session/LoginInfo.h"
#include "platform/core/Bundle.h"
#include "platform/core/Bytes.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/Keychain.h"

namespace {

// Finds the password's keychain item by bundle identifier, PASSWORD and the default access group,
// or nothing if there is none.
std::optional<device::KeychainItem> passwordItem() {
    return device::Keychain::shared().find({core::Bundle::mainBundle().bundleIdentifier(), std::string("PASSWORD"),
                                            device::Keychain::shared().defaultAccessGroup(), std::nullopt});
}

// Synchronises first so the file holds what was set in memory, then reads it as text so a test can
// check that no password reached disk.
std::string preferencesText() {
    auto& defaults = core::UserDefaults::standard();
    defaults.synchronize();
    return core::textOf(core::Sandbox::read(defaults.file()).value_or(core::Bytes{}));
}

}  // namespace

TEST(StoredCredentials, TheAccountGoesToTheDefaultsAndThePasswordToTheKeychain) {
    EXPECT_FALSE(StoredCredentials::userName());
    EXPECT_FALSE(StoredCredentials::password());
    // The password has a space, an ampersand and non-ASCII text, so it must come back byte for
    // byte.
    ASSERT_TRUE(StoredCredentials::store("alice", "s3cr&t 中"));
    EXPECT_EQ(StoredCredentials::userName(), "alice");
    EXPECT_EQ(StoredCredentials::password(), "s3cr&t 中");
    EXPECT_EQ(core::UserDefaults::standard().stringForKey("USERNAME"), "alice");
    EXPECT_FALSE(core::UserDefaults::standard().objectForKey("PASSWORD"));
    EXPECT_EQ(preferencesText().find("s3cr&t"), std::string::npos);
    ASSERT_TRUE(passwordItem());
    EXPECT_EQ(passwordItem()->accessGroup, device::Keychain::shared().defaultAccessGroup());

    // A password change replaces the one item.
    ASSERT_TRUE(StoredCredentials::setPassword("new"));
    EXPECT_EQ(StoredCredentials::password(), "new");
    EXPECT_EQ(StoredCredentials::userName(), "alice");

    // clear removes both the defaults entry and the keychain item.
    StoredCredentials::clear();
    EXPECT_FALSE(StoredCredentials::userName());
    EXPECT_FALSE(StoredCredentials::password());
    EXPECT_FALSE(passwordItem());
}

TEST(StoredCredentials, APasswordLeftInTheDefaultsMovesIntoTheKeychainOnce) {
    auto& defaults = core::UserDefaults::standard();
    defaults.setObject("alice", "USERNAME");
    defaults.setObject("old-secret", "PASSWORD");
    defaults.synchronize();

    // The first read finds the password only in the defaults. It copies the password into the
    // keychain and removes it both from memory and from the file.
    EXPECT_EQ(StoredCredentials::password(), "old-secret");
    EXPECT_FALSE(defaults.objectForKey("PASSWORD"));
    EXPECT_EQ(preferencesText().find("old-secret"), std::string::npos);
    ASSERT_TRUE(passwordItem());
    EXPECT_EQ(core::textOf(passwordItem()->data), "old-secret");
    EXPECT_EQ(StoredCredentials::userName(), "alice");

    // Once moved, the keychain answers; a later change is not undone by the old value.
    ASSERT_TRUE(StoredCredentials::setPassword("newer"));
    EXPECT_EQ(StoredCredentials::password(), "newer");
}

TEST(StoredCredentials, APasswordWrittenToTheDefaultsLaterWinsOverTheKeychain) {
    // Another writer (an older build's password change) left a newer password in the defaults.
    ASSERT_TRUE(StoredCredentials::store("alice", "first"));
    core::UserDefaults::standard().setObject("second", "PASSWORD");
    // Reading prefers a password present in the defaults over the keychain, then moves it and
    // removes the defaults entry.
    EXPECT_EQ(StoredCredentials::password(), "second");
    EXPECT_FALSE(core::UserDefaults::standard().objectForKey("PASSWORD"));
}

TEST(StoredCredentials, ClearingTheUserDataSignsTheOperatorUserOutOfItsIds) {
    auto& user = LoginInfo::sharedInstance();
    user.loginPhone = "13800000000";
    user.loginPassword = "secret";
    user.userID = "1001";
    user.identify = "token";
    user.source = "0";
    user.cardType = "4";
    ASSERT_TRUE(StoredCredentials::store("alice", "secret"));

    // clearUserData removes the stored credentials and also empties userID, identify and source on
    // the shared LoginInfo.
    StoredCredentials::clearUserData();
    EXPECT_FALSE(StoredCredentials::userName());
    EXPECT_FALSE(StoredCredentials::password());
    EXPECT_EQ(user.userID, "");
    EXPECT_EQ(user.identify, "");
    EXPECT_EQ(user.source, "");
    // The phone is the caller's to clear; the card stays.
    EXPECT_EQ(user.loginPhone, "13800000000");
    EXPECT_EQ(user.cardType, "4");
}
