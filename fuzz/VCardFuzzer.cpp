// Card files of the device's address book as the platform's reader reads them: every person it
// gives is UTF-8 throughout, has something to show, and has an id no one else has.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/core/Utf8.h"
#include "platform/device/VCardReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::set<std::int32_t> ids;
    for (const auto& contact : device::VCardReader::read(input)) {
        fuzzCheck(contact.recordId > 0 && ids.insert(contact.recordId).second, "ids are positive and unique");
        fuzzCheck(!contact.compositeName.empty() || !contact.phoneNumbers.empty() || !contact.emails.empty() ||
                      !contact.postalAddresses.empty(),
                  "every person has something to show");
        fuzzCheck(core::Utf8::isValid(contact.compositeName), "names are UTF-8");
        for (const auto& number : contact.phoneNumbers) fuzzCheck(core::Utf8::isValid(number), "numbers are UTF-8");
        for (const auto& email : contact.emails) fuzzCheck(core::Utf8::isValid(email), "e-mails are UTF-8");
    }
    return 0;
}
