/*
 * Checks where PasswordAccount keeps a user's gesture state: the pattern as a keychain item under
 * the account "<user>+kPassword" for the app's bundle identifier, and the on flag in the user
 * defaults under "<user>+kPasswordOn". Tests read the keychain and the defaults file directly.
 * That shows the pattern never lands in the defaults and that an empty user name reads and writes
 * nothing. It also shows that a pattern left in the defaults moves to the keychain on first read,
 * unless the keychain cannot be written.
 */
#include "account/gesture/PasswordAccount.h"

#include <gtest/gtest.h>

#include "platform/core/Bundle.h"
#include "platform/core/Sandbox.h"
#include "platform/device/Keychain.h"
#include "tests/account/gesture/GestureFixture.h"

namespace {

class PasswordAccountTest : public gesturetest::GestureTest {
protected:
    static std::optional<device::KeychainItem> keychainItem(const std::string& account) {
        // Looks the item up by the bundle identifier and account in the keychain's default access
        // group.
        return device::Keychain::shared().find({core::Bundle::mainBundle().bundleIdentifier(), account,
                                                device::Keychain::shared().defaultAccessGroup(), std::nullopt});
    }

    // Everything the user defaults file holds once written.
    static std::string defaultsFile() {
        // synchronize runs first so that pending writes reach the file before its raw bytes are
        // searched; a missing file gives an empty string.
        core::UserDefaults::standard().synchronize();
        const auto bytes = core::Sandbox::read(core::UserDefaults::standard().file());
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }
};

TEST_F(PasswordAccountTest, APatternIsAKeychainItemPerUserAndNeverTouchesTheDefaults) {
    EXPECT_EQ(PasswordAccount::password("alice"), std::nullopt);
    EXPECT_FALSE(PasswordAccount::isOnWithNeedPassword("alice"));

    ASSERT_TRUE(PasswordAccount::setPassword("01258", "alice"));
    PasswordAccount::needPasswordIsOn(true, "alice");
    ASSERT_TRUE(PasswordAccount::setPassword("3456", "bob"));

    EXPECT_EQ(PasswordAccount::password("alice"), "01258");
    EXPECT_TRUE(PasswordAccount::isOnWithNeedPassword("alice"));
    // The two users are kept apart: bob has a pattern but his lock stays off.
    EXPECT_EQ(PasswordAccount::password("bob"), "3456");
    EXPECT_FALSE(PasswordAccount::isOnWithNeedPassword("bob"));

    const auto item = keychainItem("alice+kPassword");
    ASSERT_TRUE(item);
    EXPECT_EQ(std::string(item->data.begin(), item->data.end()), "01258");
    const std::string defaults = defaultsFile();
    EXPECT_NE(defaults.find("alice+kPasswordOn"), std::string::npos);
    // The flag's key is in the defaults file, but the pattern text is not.
    EXPECT_EQ(defaults.find("01258"), std::string::npos);

    // A deleted pattern reads "0" and matches no drawing, not even the one point 0.
    ASSERT_TRUE(PasswordAccount::deletePassword("alice"));
    EXPECT_EQ(PasswordAccount::password("alice"), "0");
    EXPECT_FALSE(PasswordAccount::matches("0", "alice"));
    // An empty drawing for a user with nothing stored is no match, and neither is a prefix of a
    // stored pattern.
    EXPECT_FALSE(PasswordAccount::matches("", "nobody"));
    EXPECT_TRUE(PasswordAccount::matches("3456", "bob"));
    EXPECT_FALSE(PasswordAccount::matches("345", "bob"));
}

TEST_F(PasswordAccountTest, WithoutAUserNameNothingIsReadOrWritten) {
    // An earlier version's pattern for the empty user name stays where it is, unread.
    core::UserDefaults::standard().setObject("0124", "+kPassword");
    // With the empty name every write reports false and no flag lands under "+kPasswordOn". Reads
    // come back empty rather than returning the value planted under "+kPassword".
    EXPECT_FALSE(PasswordAccount::setPassword("0124", ""));
    EXPECT_FALSE(PasswordAccount::deletePassword(""));
    PasswordAccount::needPasswordIsOn(true, "");
    EXPECT_EQ(PasswordAccount::password(""), std::nullopt);
    EXPECT_FALSE(PasswordAccount::isOnWithNeedPassword(""));
    EXPECT_FALSE(PasswordAccount::matches("0124", ""));
    EXPECT_FALSE(core::UserDefaults::standard().objectForKey("+kPasswordOn"));
    EXPECT_FALSE(keychainItem("+kPassword"));
}

TEST_F(PasswordAccountTest, APatternFromTheDefaultsMovesIntoTheKeychainOnce) {
    auto& defaults = core::UserDefaults::standard();
    defaults.setObject("7415", "alice+kPassword");
    defaults.setBool(true, "alice+kPasswordOn");
    defaults.synchronize();

    // The first read returns the pattern from the defaults, removes it from the defaults and their
    // file, and leaves the on flag where it is.
    EXPECT_EQ(PasswordAccount::password("alice"), "7415");
    EXPECT_FALSE(defaults.objectForKey("alice+kPassword"));
    EXPECT_EQ(defaultsFile().find("7415"), std::string::npos);
    EXPECT_TRUE(PasswordAccount::isOnWithNeedPassword("alice"));
    ASSERT_TRUE(keychainItem("alice+kPassword"));

    // Later changes go to the keychain only; nothing comes back from the defaults.
    ASSERT_TRUE(PasswordAccount::setPassword("8520", "alice"));
    EXPECT_EQ(PasswordAccount::password("alice"), "8520");
    EXPECT_FALSE(defaults.objectForKey("alice+kPassword"));
}

TEST_F(PasswordAccountTest, APatternStaysInTheDefaultsWhenTheKeychainCannotTakeIt) {
    auto& defaults = core::UserDefaults::standard();
    defaults.setObject("7415", "alice+kPassword");
    // The keychain's folder is a file, so its file can't be written.
    const auto folder = device::Keychain::shared().file().parent_path();
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(core::Sandbox::writeAtomically(folder, core::bytesOf("x")));

    // When the keychain can't be written, the read gives nothing, the defaults keep their copy,
    // and setPassword reports failure.
    EXPECT_EQ(PasswordAccount::password("alice"), std::nullopt);
    EXPECT_EQ(defaults.stringForKey("alice+kPassword"), "7415");
    EXPECT_FALSE(PasswordAccount::setPassword("0123", "alice"));
}

}  // namespace
