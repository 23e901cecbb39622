/*
 * Reads the address-book vCard file on a background queue and delivers the result to the
 * completion through the main run loop, gated by a process-wide access flag. setAccessGranted only
 * changes that flag, and contactsDidChange only posts the change notification.
 */
#include "platform/device/AddressBook.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "platform/core/Bytes.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/device/VCardReader.h"

namespace device {
namespace {

bool gAccessGranted = true;

core::Error addressBookError(AddressBook::ErrorCode code) { return {std::string(AddressBook::kErrorDomain), code}; }

}  // namespace

void AddressBook::loadContacts(Completion completion) {
    if (!gAccessGranted) {
        // A denial is posted too, so the completion always runs on a later main-loop turn and
        // never during the call.
        core::RunLoop::main().post([completion = std::move(completion)] {
            if (completion) completion({}, addressBookError(accessDenied));
        });
        return;
    }
    // Found here: the sandbox is the main thread's.
    auto file = core::Sandbox::documents() / kFileName;
    core::DispatchQueue::global().async([file = std::move(file), completion = std::move(completion)]() mutable {
        std::vector<Contact> contacts;
        std::optional<core::Error> error;
        std::error_code missing;
        // A missing file gives no error and no contacts. symlink_status does not follow links, so
        // a link counts as present even when its target is gone.
        if (std::filesystem::exists(std::filesystem::symlink_status(file, missing))) {
            if (const auto bytes = core::Sandbox::read(file)) {
                contacts = VCardReader::read(core::textOf(*bytes));
            } else {
                // A file that is there but unreadable gives an error with no contacts.
                error = addressBookError(readFailed);
            }
        }
        core::RunLoop::main().post(
            [completion = std::move(completion), contacts = std::move(contacts), error = std::move(error)]() mutable {
                if (completion) completion(std::move(contacts), std::move(error));
            });
    });
}

bool AddressBook::accessGranted() { return gAccessGranted; }

void AddressBook::setAccessGranted(bool granted) { gAccessGranted = granted; }

void AddressBook::contactsDidChange() {
    core::NotificationCenter::defaultCenter().post(kChangedNotification);
}

}  // namespace device
