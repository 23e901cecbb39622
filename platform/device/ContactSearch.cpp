/*
 * Implements the address-book text search. The query is split into case-folded words once, and a
 * contact matches when each word is a substring of one of its case-folded searchable texts. filter
 * applies the same test to each contact and keeps the matches in input order.
 */
#include "platform/device/ContactSearch.h"

#include <algorithm>
#include <iterator>
#include <string>

#include <unicode/unistr.h>

#include "platform/core/Text.h"

namespace device {
namespace {

std::string folded(std::string_view text) {
    std::string result;
    // ICU case folding, so comparisons ignore case beyond ASCII; the input is taken as UTF-8.
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .foldCase()
        .toUTF8String(result);
    return result;
}

// The texts a word may be found in, case-folded.
std::vector<std::string> searchableTexts(const Contact& contact) {
    // Phone numbers are not among the texts a word is looked for in.
    std::vector<std::string> texts{folded(contact.compositeName)};
    for (const auto& email : contact.emails) texts.push_back(folded(email));
    for (const auto& address : contact.postalAddresses) {
        for (const auto* text : {&address.street, &address.city, &address.postalCode, &address.country}) {
            texts.push_back(folded(*text));
        }
    }
    return texts;
}

// The search text's words, case-folded: done once per search, not once per person.
std::vector<std::string> foldedWords(std::string_view text) {
    std::vector<std::string> words;
    for (const auto word : core::split(core::trimmed(text, " "), ' ')) words.push_back(folded(word));
    return words;
}

bool containsAll(const Contact& contact, const std::vector<std::string>& words) {
    const auto texts = searchableTexts(contact);
    // This is a substring test, so "ann" finds "Joanna". With no words at all, all_of is true and
    // every contact matches.
    return std::ranges::all_of(words, [&texts](const std::string& wanted) {
        return std::ranges::any_of(texts, [&wanted](const std::string& text) { return text.find(wanted) != std::string::npos; });
    });
}

}  // namespace

bool ContactSearch::matches(const Contact& contact, std::string_view text) { return containsAll(contact, foldedWords(text)); }

std::vector<Contact> ContactSearch::filter(const std::vector<Contact>& contacts, std::string_view text) {
    const auto words = foldedWords(text);
    std::vector<Contact> matching;
    std::ranges::copy_if(contacts, std::back_inserter(matching), [&words](const Contact& contact) { return containsAll(contact, words); });
    return matching;
}

}  // namespace device
