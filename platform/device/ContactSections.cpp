/*
 * Groups contacts into lettered sections with ICU's AlphabeticIndex. Each contact is added as a
 * record keyed by its display name. The index's normal buckets become sections in bucket order,
 * and the records of its other buckets are gathered into one "#" section placed last.
 */
#include "platform/device/ContactSections.h"

#include <unicode/alphaindex.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace device {

std::vector<ContactSection> ContactSections::partition(const std::vector<Contact>& contacts, const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::AlphabeticIndex index(icu::Locale(locale.c_str()), status);
    // Latin letters for names in any locale, as the phone's own index shows them.
    index.addLabels(icu::Locale::getEnglish(), status);
    for (const auto& contact : contacts) {
        // The index keeps a pointer to the contact, which stays valid because contacts outlives
        // index within this call.
        index.addRecord(icu::UnicodeString::fromUTF8(displayName(contact)), &contact, status);
    }
    std::vector<ContactSection> sections;
    ContactSection others{"#", {}};
    while (U_SUCCESS(status) && index.nextBucket(status)) {
        const bool lettered = index.getBucketLabelType() == U_ALPHAINDEX_NORMAL;
        ContactSection section;
        index.getBucketLabel().toUTF8String(section.title);
        auto& into = lettered ? section.contacts : others.contacts;
        while (index.nextRecord(status)) into.push_back(*static_cast<const Contact*>(index.getRecordData()));
        if (lettered && !section.contacts.empty()) sections.push_back(std::move(section));
    }
    // Any ICU failure gives up on sectioning and returns every contact in one "#" section, in
    // input order.
    if (U_FAILURE(status)) return {ContactSection{"#", contacts}};
    if (!others.contacts.empty()) sections.push_back(std::move(others));
    return sections;
}

std::string ContactSections::displayName(const Contact& contact) {
    if (!contact.compositeName.empty()) return contact.compositeName;
    if (!contact.phoneNumbers.empty() && !contact.phoneNumbers.front().empty()) return contact.phoneNumbers.front();
    return contact.emails.empty() ? std::string() : contact.emails.front();
}

}  // namespace device
