/*
 * Tests DeviceIdentifierItem::identifier, which returns an uppercase UUID kept in the shared
 * keychain under the generic value "UUID". Repeat calls return the same value, and removing the
 * item yields a new one. When the keychain folder cannot be written, the process keeps one
 * identifier and stores it once writing works again. isUpperUuid accepts only uppercase hex in
 * 8-4-4-4-12 groups.
 */
#include "common/util/DeviceIdentifierItem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "platform/core/Sandbox.h"
#include "platform/device/Keychain.h"

namespace {

bool isUpperUuid(const std::string& text) {
    static const std::regex pattern("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    return std::regex_match(text, pattern);
}

}  // namespace

TEST(DeviceIdentifierItem, CreatedOnceInTheKeychainAndNeverChanged) {
    const std::string first = DeviceIdentifierItem::identifier();
    EXPECT_TRUE(isUpperUuid(first)) << first;
    EXPECT_EQ(DeviceIdentifierItem::identifier(), first);

    auto& keychain = device::Keychain::shared();
    device::KeychainQuery query;
    // Searched in the default access group; the item's account holds the identifier.
    query.accessGroup = keychain.defaultAccessGroup();
    query.generic = "UUID";
    const auto stored = keychain.find(query);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->account, first);
}

TEST(DeviceIdentifierItem, AMissingItemIsMadeAgainWithANewIdentifier) {
    const std::string first = DeviceIdentifierItem::identifier();
    device::KeychainQuery query;
    query.generic = "UUID";
    // Removed by the generic value alone, with no access group set.
    ASSERT_EQ(device::Keychain::shared().remove(query), device::Keychain::Status::success);
    const std::string second = DeviceIdentifierItem::identifier();
    EXPECT_TRUE(isUpperUuid(second));
    // Once the item is gone the next call gives a different identifier, so this case does not
    // return the earlier value.
    EXPECT_NE(second, first);
}

TEST(DeviceIdentifierItem, StaysTheSameForTheProcessWhenTheKeychainCannotBeWritten) {
    // A regular file where the keychain's folder should be makes every write fail, also for root.
    const auto folder = device::Keychain::shared().file().parent_path();
    // Clears the folder first, so that a regular file can be written at its path.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(core::Sandbox::writeAtomically(folder, core::bytesOf("not a folder")));

    const std::string first = DeviceIdentifierItem::identifier();
    EXPECT_TRUE(isUpperUuid(first));
    EXPECT_EQ(DeviceIdentifierItem::identifier(), first);

    // Once the keychain can be written again, that identifier is the one stored.
    std::filesystem::remove(folder);
    EXPECT_EQ(DeviceIdentifierItem::identifier(), first);
    device::KeychainQuery query;
    query.generic = "UUID";
    const auto stored = device::Keychain::shared().find(query);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->account, first);
}
