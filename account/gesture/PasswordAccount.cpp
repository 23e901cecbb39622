/*
 * Keeps the gesture lock's per-user state. The pattern goes through the shared keychain, with the
 * bundle identifier as service, and the on/off flag goes in the standard user defaults. Every
 * pattern read or write first runs migratePattern, so a pattern left in the defaults moves into
 * the keychain before anything else touches it.
 */
#include "account/gesture/PasswordAccount.h"

#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/Keychain.h"

namespace {

std::string patternKey(const std::string& userName) { return userName + "+kPassword"; }
std::string switchKey(const std::string& userName) { return userName + "+kPasswordOn"; }

// The query's service is the bundle identifier and its account is "<user>+kPassword", in the
// keychain's default access group.
device::KeychainQuery patternQuery(const std::string& userName) {
    return device::KeychainQuery{core::Bundle::mainBundle().bundleIdentifier(), patternKey(userName),
                                 device::Keychain::shared().defaultAccessGroup(), std::nullopt};
}

// Tries an update first, and only itemNotFound leads to an add. Any other refusal is reported as
// false without a second attempt.
bool writePattern(const std::string& pattern, const std::string& userName) {
    auto& keychain = device::Keychain::shared();
    const auto query = patternQuery(userName);
    device::KeychainChanges changes;
    changes.data = core::bytesOf(pattern);
    const auto updated = keychain.update(query, changes);
    if (updated != device::Keychain::Status::itemNotFound) return updated == device::Keychain::Status::success;
    device::KeychainItem item;
    item.service = *query.service;
    item.account = *query.account;
    item.accessGroup = *query.accessGroup;
    item.data = std::move(*changes.data);
    return keychain.add(std::move(item)) == device::Keychain::Status::success;
}

// Earlier versions kept the pattern in the user defaults in the clear: move it into the keychain
// once. It leaves the defaults only when the keychain took it, so it is never lost.
void migratePattern(const std::string& userName) {
    auto& defaults = core::UserDefaults::standard();
    const std::string key = patternKey(userName);
    // Nothing under the key means there is nothing to move.
    if (!defaults.objectForKey(key)) return;
    const auto legacy = defaults.stringForKey(key);
    // A value that isn't a string has nothing to move and is simply removed. A string the keychain
    // refuses stays in the defaults for the next call.
    if (legacy && !writePattern(*legacy, userName)) return;
    defaults.removeObjectForKey(key);
    defaults.synchronize();
}

}  // namespace

bool PasswordAccount::setPassword(const std::string& pattern, const std::string& userName) {
    if (userName.empty()) return false;
    migratePattern(userName);
    return writePattern(pattern, userName);
}

std::optional<std::string> PasswordAccount::password(const std::string& userName) {
    if (userName.empty()) return std::nullopt;
    migratePattern(userName);
    const auto item = device::Keychain::shared().find(patternQuery(userName));
    if (!item) return std::nullopt;
    return std::string(item->data.begin(), item->data.end());
}

// Overwrites the keychain item rather than removing it, so password later answers "0", which
// matches rejects.
bool PasswordAccount::deletePassword(const std::string& userName) { return setPassword(kDeletedPattern, userName); }

void PasswordAccount::needPasswordIsOn(bool on, const std::string& userName) {
    if (userName.empty()) return;
    auto& defaults = core::UserDefaults::standard();
    defaults.setBool(on, switchKey(userName));
    defaults.synchronize();
}

bool PasswordAccount::isOnWithNeedPassword(const std::string& userName) {
    return !userName.empty() && core::UserDefaults::standard().boolForKey(switchKey(userName));
}

// Compares whole strings: with "0148" stored, the drawing "0148" matches and "014" doesn't. An
// empty stored pattern matches nothing.
bool PasswordAccount::matches(const std::string& drawing, const std::string& userName) {
    const auto stored = password(userName);
    return stored && !stored->empty() && *stored != kDeletedPattern && *stored == drawing;
}
