/*
 * Stores the app group's shared sign-in details. The user name goes into the suite's user
 * defaults. The password goes into a keychain item keyed by the suite name, a fixed account and
 * the access group from the settings, and password reads it back from there.
 */
#include "shell/home/SharedDataSuite.h"

#include "platform/core/Settings.h"
#include "platform/device/Keychain.h"

namespace {

device::KeychainQuery passwordQuery() {
    const auto& settings = core::Settings::shared();
    return {.service = settings.text("home.appGroup.suiteName"),
            .account = std::string(SharedDataSuite::kPasswordKey),
            .accessGroup = settings.text("home.appGroup.accessGroup")};
}

}  // namespace

std::shared_ptr<core::UserDefaults> SharedDataSuite::suite() {
    return core::UserDefaults::suite(core::Settings::shared().text("home.appGroup.suiteName"));
}

bool SharedDataSuite::storeCredentials(const std::string& userName, const std::string& password) {
    if (const auto defaults = suite()) {
        defaults->setObject(userName, kUserNameKey);
        // Any password the defaults hold under the same key is dropped, so the keychain is the
        // only place this writes it.
        defaults->removeObjectForKey(kPasswordKey);
    }
    auto& keychain = device::Keychain::shared();
    const auto query = passwordQuery();
    const core::Bytes secret = core::bytesOf(password);
    // An item that is found is updated, otherwise one is added; the result is true only when that
    // call reports success, whether or not the suite exists.
    if (keychain.find(query)) {
        return keychain.update(query, {.data = secret}) == device::Keychain::Status::success;
    }
    return keychain.add({.service = *query.service, .account = *query.account, .accessGroup = *query.accessGroup,
                         .data = secret}) == device::Keychain::Status::success;
}

std::optional<std::string> SharedDataSuite::password() {
    const auto item = device::Keychain::shared().find(passwordQuery());
    if (!item) return std::nullopt;
    return core::textOf(item->data);
}
