#include "platform/device/ContactSearch.h"

#include <string>

#include <unicode/unistr.h>

#include "platform/core/Text.h"

namespace device {
namespace {

std::string folded(std::string_view text) {
    std::string result;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .foldCase()
        .toUTF8String(result);
    return result;
}

std::string_view trimmedOfBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The texts a word may be found in, case-folded.
std::vector<std::string> searchableTexts(const Contact& contact) {
    std::vector<std::string> texts{folded(contact.compositeName)};
    for (const auto& email : contact.emails) texts.push_back(folded(email));
    for (const auto& address : contact.postalAddresses) {
        for (const auto* text : {&address.street, &address.city, &address.postalCode, &address.country}) {
            texts.push_back(folded(*text));
        }
    }
    return texts;
}

}  // namespace

bool ContactSearch::matches(const Contact& contact, std::string_view text) {
    const auto texts = searchableTexts(contact);
    for (const auto word : core::split(trimmedOfBlanks(text), ' ')) {
        const std::string wanted = folded(word);
        bool found = false;
        for (const auto& candidate : texts) found = found || candidate.find(wanted) != std::string::npos;
        if (!found) return false;
    }
    return true;
}

std::vector<Contact> ContactSearch::filter(const std::vector<Contact>& contacts, std::string_view text) {
    std::vector<Contact> matching;
    for (const auto& contact : contacts) {
        if (matches(contact, text)) matching.push_back(contact);
    }
    return matching;
}

}  // namespace device
