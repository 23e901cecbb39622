/*
 * Checks contact search. A query is split on spaces, and a contact matches when every word is
 * found, with full case folding, in its name, an email or a postal address field. Phone numbers
 * are not searched. filter keeps the contacts that match the same way.
 */
#include "platform/device/ContactSearch.h"

#include <gtest/gtest.h>

using device::Contact;
using device::ContactSearch;

namespace {

TEST(ContactSearch, EveryWordMustBeFoundInNameEmailOrAddressIgnoringCase) {
    Contact anna;
    anna.compositeName = "Anna Schröder";
    anna.phoneNumbers = {"13800138000"};
    anna.emails = {"Anna.S@Example.com"};
    anna.postalAddresses = {{"Hauptstraße 5", "Berlin", "10115", "Deutschland"}};

    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"   ", true},
        {"anna", true},
        {"SCHRÖDER", true},
        {"  anna   ", true},
        {"anna berlin", true},
        {"example.com 10115", true},
        {"deutschland HAUPTSTRASSE", true},  // full case folding: ß is ss
        {"hauptstraße", true},
        {"anna paris", false},
        {"138", false},  // numbers are not searched
        {"ann a", true},
    };
    // Empty and all-space queries match because no word is left to miss; "ann a" matches because
    // each word is looked for on its own.
    for (const auto& [text, expected] : cases) EXPECT_EQ(ContactSearch::matches(anna, text), expected) << text;

    Contact bob;
    bob.compositeName = "Bob";
    // "b" is found in the first contact's city, Berlin, and in the second contact's name; "bo" is
    // found only in the second.
    EXPECT_EQ(ContactSearch::filter({anna, bob}, "b").size(), 2u);
    EXPECT_EQ(ContactSearch::filter({anna, bob}, "bo").front().compositeName, "Bob");
}

}  // namespace
