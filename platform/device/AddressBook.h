#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Error.h"
#include "platform/device/Contact.h"

namespace device {

// The device's address book: the people of the vCard file Documents/"contacts.vcf" (see VCardReader;
// no file is an empty address book). Main thread only.
class AddressBook {
public:
    static constexpr std::string_view kFileName = "contacts.vcf";
    // Posted on the main thread when the person changed the address book outside the app.
    static constexpr const char* kChangedNotification = "AddressBookChangedNotification";
    static constexpr std::string_view kErrorDomain = "AddressBook";
    enum ErrorCode : int {
        // The person has not let the app read the address book.
        accessDenied = 1,
        // The file is there but cannot be read (no permission, a folder in its place).
        readFailed = 2,
    };

    using Completion = std::function<void(std::vector<Contact> contacts, std::optional<core::Error> error)>;

    // Reads the address book off the main thread and tells the completion, on a later turn of the
    // main run loop, the people in file order, or no one and why not.
    static void loadContacts(Completion completion);

    // Whether the person lets the app read the address book (yes unless told otherwise).
    static bool accessGranted();
    static void setAccessGranted(bool granted);

    // The person changed the address book: observers of kChangedNotification hear it.
    static void contactsDidChange();
};

}  // namespace device
