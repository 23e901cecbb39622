/*
 * Tests the UserDefaultsUtils helpers over the standard user defaults: saved values read back at
 * once and reach the file through synchronisation, and unset keys read as nothing or false.
 */
#include "common/session/UserDefaultsUtils.h"

#include <gtest/gtest.h>

#include "platform/core/UserDefaults.h"

TEST(UserDefaultsUtils, SavedValuesAreReadableAtOnceAndReachTheFile) {
    UserDefaultsUtils::saveValue("http://example.test/ad", "url");
    UserDefaultsUtils::saveBoolValue(true, "SUCCESS");
    EXPECT_EQ(UserDefaultsUtils::valueWithKey("url"), core::Value("http://example.test/ad"));
    EXPECT_TRUE(UserDefaultsUtils::boolValueWithKey("SUCCESS"));

    // Saving synchronises, so a fresh reader of the same file sees both values.
    const core::UserDefaults reread(core::UserDefaults::standard().file());
    EXPECT_EQ(reread.stringForKey("url"), "http://example.test/ad");
    EXPECT_TRUE(reread.boolForKey("SUCCESS"));
}

TEST(UserDefaultsUtils, NeverWrittenKeysReadAsNothingAndNo) {
    EXPECT_EQ(UserDefaultsUtils::valueWithKey("missing"), std::nullopt);
    // A missing bool and a stored false both read as false, so the two cannot be told apart.
    EXPECT_FALSE(UserDefaultsUtils::boolValueWithKey("missing"));
    UserDefaultsUtils::saveBoolValue(false, "flag");
    EXPECT_FALSE(UserDefaultsUtils::boolValueWithKey("flag"));
}
