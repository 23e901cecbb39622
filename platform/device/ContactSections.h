#pragma once

#include <string>
#include <vector>

#include "platform/device/Contact.h"

namespace device {

// One section of the contacts table: its index letter and its people in collation order.
struct ContactSection {
    std::string title;
    std::vector<Contact> contacts;
};

// The address book's people sorted into alphabetical sections as the device's locale sorts them
// (ICU's alphabetic index: Chinese names go under the Latin letter of their pinyin), each section
// sorted by name. Names that fall under no letter go into "#", last. Empty sections are left out.
class ContactSections {
public:
    static std::vector<ContactSection> partition(const std::vector<Contact>& contacts, const std::string& locale);
    // What the person is shown as: the name, else the first phone number, else the first e-mail.
    static std::string displayName(const Contact& contact);
};

}  // namespace device
