/*
 * Finds the keychain's bundle seed prefix by way of a probe item, and joins it with the store
 * app's bundle id setting to form the shared access group. It then reads or rewrites the shared
 * item through KeychainItemWrapper, ciphering both values under the user-info key. read and write
 * work out the group again on every call, so each call does a keychain lookup and may add the
 * probe the first time.
 */
#include "sdk/core/StoreAppCredentials.h"

#include "platform/core/Settings.h"
#include "platform/device/KeychainItemWrapper.h"
#include "sdk/core/CMQuollUtil.h"

std::optional<std::string> StoreAppCredentials::bundleSeedID() {
    auto& keychain = device::Keychain::shared();
    const device::KeychainQuery probe{.service = "", .account = "bundleSeedID"};
    auto found = keychain.lookup(probe);
    // Only a probe that is not there yet is added: a keychain that could not be read answers nothing.
    if (found.status == device::Keychain::Status::itemNotFound) {
        if (keychain.add(device::KeychainItem{.service = "", .account = "bundleSeedID"}) != device::Keychain::Status::success) {
            return std::nullopt;
        }
        // The lookup runs again after the add, because the access group is read from the stored
        // item the lookup returns.
        found = keychain.lookup(probe);
    }
    if (!found.item) return std::nullopt;
    const std::string& group = found.item->accessGroup;
    // The part before the first dot is kept: "ABC.x.y" gives "ABC". A group with no dot comes back
    // whole, because find returns npos.
    return group.substr(0, group.find('.'));
}

std::optional<std::string> StoreAppCredentials::accessGroup() {
    const auto seed = bundleSeedID();
    if (!seed) return std::nullopt;
    // A seed of "ABC" and a setting of "a.b" give the group "ABC.a.b".
    return *seed + "." + core::Settings::shared().text("sdk.storeAppBundleId");
}

std::optional<StoreAppCredentials::Credentials> StoreAppCredentials::read() {
    const auto group = accessGroup();
    if (!group) return std::nullopt;
    const device::KeychainItemWrapper item(kIdentifier, group);
    const std::string key = CMQuollUtil::userInfoKey();
    using Attribute = device::KeychainItemWrapper::Attribute;
    const auto passport = CMQuollUtil::stringDecodeFromAES(item.objectForKey(Attribute::account), key);
    const auto password = CMQuollUtil::stringDecodeFromAES(item.objectForKey(Attribute::valueData), key);
    // A value that deciphers to empty text counts as missing, just like one that does not
    // decipher.
    if (!passport || passport->empty() || !password || password->empty()) return std::nullopt;
    return Credentials{*passport, *password};
}

device::Keychain::Status StoreAppCredentials::write(const std::string& password, const std::string& passport) {
    // Empty input is turned away before the keychain is touched.
    if (password.empty() || passport.empty()) return device::Keychain::Status::invalidItem;
    const auto group = accessGroup();
    if (!group) return device::Keychain::Status::itemNotFound;
    device::KeychainItemWrapper item(kIdentifier, group);
    const std::string key = CMQuollUtil::userInfoKey();
    using Attribute = device::KeychainItemWrapper::Attribute;
    // Each step runs only after the one before succeeded, so the first failing status is the one
    // returned. A failure after the reset can leave the item empty.
    auto status = item.resetKeychainItem();
    if (status == device::Keychain::Status::success) {
        // A value that does not cipher is stored as empty text, which read later rejects.
        status = item.setObject(CMQuollUtil::stringEncodeToAES(passport, key).value_or(""), Attribute::account);
    }
    if (status == device::Keychain::Status::success) {
        status = item.setObject(CMQuollUtil::stringEncodeToAES(password, key).value_or(""), Attribute::valueData);
    }
    return status;
}
