/*
 * Writes the user name to the group's defaults suite and the password to a keychain item that both
 * the app and the extension can reach. The item is keyed by the suite name and the password key in
 * the group's access group.
 */
#include "common/session/SharedDataSuite.h"

#include "platform/core/Settings.h"
#include "platform/device/Keychain.h"

namespace {

device::KeychainQuery passwordQuery() {
    const auto& settings = core::Settings::shared();
    device::KeychainQuery query;
    query.service = settings.text("home.appGroup.suiteName");
    query.account = std::string(SharedDataSuite::kPasswordKey);
    query.accessGroup = settings.text("home.appGroup.accessGroup");
    return query;
}

}  // namespace

std::shared_ptr<core::UserDefaults> SharedDataSuite::suite() {
    return core::UserDefaults::suite(core::Settings::shared().text("home.appGroup.suiteName"));
}

bool SharedDataSuite::storeCredentials(const std::string& userName, const std::string& password) {
    // When the suite cannot be opened, the name is skipped silently and only the password result
    // is returned.
    if (const auto defaults = suite()) defaults->setObject(userName, kUserNameKey);
    return storePassword(password);
}

bool SharedDataSuite::storePassword(const std::string& password) {
    if (const auto defaults = suite()) defaults->removeObjectForKey(kPasswordKey);
    auto& keychain = device::Keychain::shared();
    const auto query = passwordQuery();
    const core::Bytes secret = core::bytesOf(password);
    // Updating when found and adding otherwise means a repeated store replaces the password
    // instead of making a second item.
    if (keychain.find(query)) {
        device::KeychainChanges changes;
        changes.data = secret;
        return keychain.update(query, changes) == device::Keychain::Status::success;
    }
    device::KeychainItem item;
    item.service = *query.service;
    item.account = *query.account;
    item.accessGroup = *query.accessGroup;
    item.data = secret;
    return keychain.add(std::move(item)) == device::Keychain::Status::success;
}

std::optional<std::string> SharedDataSuite::password() {
    const auto item = device::Keychain::shared().find(passwordQuery());
    if (!item) return std::nullopt;
    return core::textOf(item->data);
}
