/*
 * Keeps the app's own remembered sign-in: the user name in the standard defaults and the password
 * in a keychain item keyed by the bundle identifier in the default access group. Every password
 * read or write first moves a clear-text password left in the defaults into that item. Clearing
 * removes all three places.
 */
#include "common/session/StoredCredentials.h"

#include "common/session/LoginInfo.h"
#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/Keychain.h"

namespace {

constexpr const char* kUserNameKey = "USERNAME";
constexpr const char* kPasswordKey = "PASSWORD";

device::KeychainQuery passwordQuery() {
    auto& keychain = device::Keychain::shared();
    return device::KeychainQuery{core::Bundle::mainBundle().bundleIdentifier(), std::string(kPasswordKey),
                                 keychain.defaultAccessGroup(), std::nullopt};
}

bool writePassword(const std::string& password) {
    auto& keychain = device::Keychain::shared();
    const auto query = passwordQuery();
    core::Bytes data = core::bytesOf(password);
    if (keychain.find(query)) {
        device::KeychainChanges changes;
        changes.data = std::move(data);
        return keychain.update(query, changes) == device::Keychain::Status::success;
    }
    device::KeychainItem item;
    item.service = *query.service;
    item.account = *query.account;
    item.accessGroup = *query.accessGroup;
    item.data = std::move(data);
    return keychain.add(std::move(item)) == device::Keychain::Status::success;
}

// Earlier versions kept the password in the user defaults in the clear: move it into the keychain
// once. It leaves the defaults only when the keychain took it, so it is never lost.
void migratePassword() {
    auto& defaults = core::UserDefaults::standard();
    // No legacy key means nothing to move, which is the usual case once a migration has run.
    if (!defaults.objectForKey(kPasswordKey)) return;
    const auto legacy = defaults.stringForKey(kPasswordKey);
    // When the keychain refuses, the defaults keep the password, so the next call tries again.
    if (legacy && !writePassword(*legacy)) return;
    defaults.removeObjectForKey(kPasswordKey);
    defaults.synchronize();
}

}  // namespace

std::optional<std::string> StoredCredentials::userName() {
    return core::UserDefaults::standard().stringForKey(kUserNameKey);
}

std::optional<std::string> StoredCredentials::password() {
    // Migrating before the lookup lets a read find a password that is still only in the defaults.
    migratePassword();
    const auto item = device::Keychain::shared().find(passwordQuery());
    if (!item) return std::nullopt;
    return std::string(item->data.begin(), item->data.end());
}

bool StoredCredentials::store(const std::string& userName, const std::string& password) {
    auto& defaults = core::UserDefaults::standard();
    defaults.setObject(userName, kUserNameKey);
    defaults.synchronize();
    return setPassword(password);
}

bool StoredCredentials::setPassword(const std::string& password) {
    // Migration must come first: if it ran after the write, the next read would move the stale
    // defaults password over the new one.
    migratePassword();
    return writePassword(password);
}

void StoredCredentials::clear() {
    auto& defaults = core::UserDefaults::standard();
    defaults.removeObjectForKey(kUserNameKey);
    // The legacy key is removed too, so no later migration can bring an old password back.
    defaults.removeObjectForKey(kPasswordKey);
    defaults.synchronize();
    device::Keychain::shared().remove(passwordQuery());
}

void StoredCredentials::clearUserData() {
    clear();
    LoginInfo::sharedInstance().clearUserData();
}
