#include "common/util/DeviceIdentifierItem.h"

#include <mutex>
#include <optional>

#include "platform/crypto/Uuid.h"
#include "platform/device/KeychainItemWrapper.h"

namespace {

constexpr const char* kItemIdentifier = "UUID";

}  // namespace

std::string DeviceIdentifierItem::identifier() {
    static std::mutex mutex;
    static std::optional<std::string> unsaved;
    std::lock_guard lock(mutex);

    const auto& keychain = device::Keychain::shared();
    device::KeychainItemWrapper item(kItemIdentifier, keychain.defaultAccessGroup(), keychain);
    using Attribute = device::KeychainItemWrapper::Attribute;
    if (auto stored = item.objectForKey(Attribute::account); !stored.empty()) return stored;

    // One the keychain could not take is kept for the process and stored once a write succeeds, so
    // the identifier neither changes while the app runs nor stays unsaved.
    std::string fresh = unsaved.value_or(crypto::Uuid::random());
    if (item.setObject(fresh, Attribute::account) == device::Keychain::Status::success) {
        unsaved.reset();
    } else {
        unsaved = fresh;
    }
    return fresh;
}
