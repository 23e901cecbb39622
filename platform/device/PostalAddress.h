#pragma once

#include <string>

namespace device {

// One postal address of a contact: the parts the address book keeps and searches.
struct PostalAddress {
    std::string street;
    std::string city;
    std::string postalCode;
    std::string country;
};

}  // namespace device
