// The keychain file as the app finds it: items looked up, then one added, found, changed and
// removed, each a whole read and write of the file.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzSandbox.h"
#include "platform/device/Keychain.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Status = device::Keychain::Status;
    FuzzSandbox::fresh();
    device::Keychain& keychain = device::Keychain::shared();
    FuzzSandbox::place(keychain.file(), core::Bytes(data, data + size));

    device::KeychainQuery identity;
    identity.service = "fuzz";
    identity.account = "one";
    (void)keychain.find({});
    (void)keychain.find(identity);

    device::KeychainItem item;
    item.service = "fuzz";
    item.account = "one";
    item.data = {0x00, 0xff};
    const Status added = keychain.add(item);
    if (added != Status::success) {
        fuzzCheck(added == Status::duplicateItem, "only an item already there stops an add");
        return 0;
    }
    identity.accessGroup = keychain.defaultAccessGroup();
    const auto found = keychain.find(identity);
    fuzzCheck(found && found->data == item.data, "an added item is found");
    device::KeychainChanges changes;
    changes.label = "changed";
    fuzzCheck(keychain.update(identity, changes) == Status::success, "an added item can be changed");
    fuzzCheck(keychain.remove(identity) == Status::success, "an added item can be removed");
    return 0;
}
