/*
 * Checks how contacts are grouped into titled sections for a locale and which name a contact is
 * shown by. With zh_CN, Chinese names go under the first letter of their pinyin and Latin names
 * under their capital initial. A contact whose display name starts with neither goes under "#",
 * which comes after the letters.
 */
#include "platform/device/ContactSections.h"

#include <gtest/gtest.h>

using device::Contact;
using device::ContactSections;

namespace {

Contact person(std::int32_t id, std::string name, std::vector<std::string> phones = {}) {
    Contact contact;
    contact.recordId = id;
    contact.compositeName = std::move(name);
    contact.phoneNumbers = std::move(phones);
    return contact;
}

TEST(ContactSections, ChineseNamesGoUnderTheirPinyinLetterAndOthersUnderHashLast) {
    const std::vector<Contact> contacts{person(1, "赵六"), person(2, "anna"),  person(3, "张三"),
                                        person(4, "Bob"),  person(5, "王五"),  person(6, "", {"13800138000"}),
                                        person(7, "李四"), person(8, "Zoe")};
    const auto sections = ContactSections::partition(contacts, "zh_CN");

    std::vector<std::pair<std::string, std::vector<std::int32_t>>> seen;
    for (const auto& section : sections) {
        std::vector<std::int32_t> ids;
        for (const auto& contact : section.contacts) ids.push_back(contact.recordId);
        seen.emplace_back(section.title, ids);
    }
    // Sections run in letter order with "#" last; Z holds zhang, zhao, then Zoe, which is sorted
    // by spelling, not input order, and contact 6 has no name, so its display name is its phone
    // number and it lands under "#".
    const decltype(seen) expected{{"A", {2}}, {"B", {4}}, {"L", {7}}, {"W", {5}},
                                  {"Z", {3, 1, 8}}, {"#", {6}}};
    EXPECT_EQ(seen, expected);
}

TEST(ContactSections, DisplayNameFallsBackToNumberThenEmail) {
    Contact contact;
    contact.emails = {"a@example.com"};
    EXPECT_EQ(ContactSections::displayName(contact), "a@example.com");
    // Each field set here outranks the one before: name over phone number over email.
    contact.phoneNumbers = {"10086"};
    EXPECT_EQ(ContactSections::displayName(contact), "10086");
    contact.compositeName = "移动";
    EXPECT_EQ(ContactSections::displayName(contact), "移动");
    // An empty list gives no sections at all, not empty lettered ones.
    EXPECT_TRUE(ContactSections::partition({}, "zh_CN").empty());
}

}  // namespace
