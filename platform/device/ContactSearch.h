#pragma once

#include <string_view>
#include <vector>

#include "platform/device/Contact.h"

namespace device {

// The address book's search: the text, trimmed of blanks, is cut at each blank into words, and a
// person matches when every word is found, ignoring case, in the name, in one of the e-mails, or in
// the street, city, postal code or country of one of the postal addresses.
class ContactSearch {
public:
    static bool matches(const Contact& contact, std::string_view text);
    // The matching people, in their order.
    static std::vector<Contact> filter(const std::vector<Contact>& contacts, std::string_view text);
};

}  // namespace device
