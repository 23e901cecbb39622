/*
 * Keeps one keychain item in memory and mirrors each change into the keychain. The constructor
 * looks the item up through query(), setObject changes one field of item_, and write() then
 * updates the stored item or adds a new one; resetKeychainItem removes it. Every keychain call
 * uses the same query, built from the identifier and the optional access group.
 */
#include "platform/device/KeychainItemWrapper.h"

#include <utility>

namespace device {

KeychainItemWrapper::KeychainItemWrapper(std::string identifier, std::optional<std::string> accessGroup,
                                         Keychain keychain)
    : identifier_(std::move(identifier)), accessGroup_(std::move(accessGroup)), keychain_(std::move(keychain)) {
    if (auto stored = keychain_.find(query())) item_ = std::move(*stored);
}

KeychainQuery KeychainItemWrapper::query() const {
    KeychainQuery query;
    query.generic = identifier_;
    query.accessGroup = accessGroup_;
    return query;
}

std::string KeychainItemWrapper::objectForKey(Attribute key) const {
    switch (key) {
    case Attribute::account: return item_.account;
    case Attribute::label: return item_.label;
    case Attribute::description: return item_.description;
    case Attribute::valueData: return core::textOf(item_.data);
    }
    return {};
}

Keychain::Status KeychainItemWrapper::setObject(const std::string& value, Attribute key) {
    // An unchanged value returns success without touching the keychain; the value data is compared
    // as text.
    if (objectForKey(key) == value) return Keychain::Status::success;
    switch (key) {
    case Attribute::account: item_.account = value; break;
    case Attribute::label: item_.label = value; break;
    case Attribute::description: item_.description = value; break;
    case Attribute::valueData: item_.data = core::bytesOf(value); break;
    }
    return write();
}

Keychain::Status KeychainItemWrapper::resetKeychainItem() {
    const auto status = keychain_.remove(query());
    item_ = KeychainItem{};
    // Removing an item that was never stored counts as success, so a reset on a fresh wrapper does
    // not fail.
    return status == Keychain::Status::itemNotFound ? Keychain::Status::success : status;
}

Keychain::Status KeychainItemWrapper::write() {
    // The item is looked up again on each write to choose between update and add, rather than
    // trusting what the constructor found.
    if (keychain_.find(query())) {
        KeychainChanges changes;
        changes.account = item_.account;
        changes.label = item_.label;
        changes.description = item_.description;
        changes.data = item_.data;
        return keychain_.update(query(), changes);
    }
    // A new item is stamped with the identifier and access group so the query finds it next time;
    // with no group, the empty text is stored.
    KeychainItem item = item_;
    item.generic = identifier_;
    item.accessGroup = accessGroup_.value_or(std::string());
    return keychain_.add(std::move(item));
}

}  // namespace device
