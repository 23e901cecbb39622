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
    if (unsaved) return *unsaved;

    std::string fresh = crypto::Uuid::random();
    if (item.setObject(fresh, Attribute::account) != device::Keychain::Status::success) unsaved = fresh;
    return fresh;
}
