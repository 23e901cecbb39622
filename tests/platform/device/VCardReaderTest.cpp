/*
 * Checks that VCardReader::read turns vCard text into Contact records. The reader must unfold
 * continuation lines and unescape \, and \n. It must accept CRLF or bare LF endings and upper- or
 * lower-case BEGIN and END, and a leading byte order mark must not hide the first card. A name
 * comes from FN when present, otherwise from the parts of N. Cards that cannot be read are
 * skipped. Record ids come from numeric UIDs or else from a card's position, and no id is handed
 * out twice.
 */
#include "platform/device/VCardReader.h"

#include <gtest/gtest.h>

using device::Contact;
using device::VCardReader;

namespace {

// The first card uses CRLF, a grouped TEL with a quoted TYPE list, an escaped comma in ADR and an
// escaped newline in NOTE. The second uses bare LF, lower-case markers, a TEL folded onto a line
// starting with a space, and a tel: URI.
TEST(VCardReader, ReadsNamesNumbersEmailsAndAddresses) {
    const auto contacts = VCardReader::read(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:张伟\r\nN:张;伟;;;\r\n"
        "item1.TEL;TYPE=\"CELL,VOICE\":138 0013 8000\r\nTEL;TYPE=HOME:010-6552 3344\r\n"
        "EMAIL;TYPE=INTERNET:zhang.wei@example.com\r\n"
        "ADR;TYPE=HOME:;;朝阳路 8 号\\, 2 单元;北京;;100020;中国\r\nNOTE:line one\\nline two\r\nEND:VCARD\r\n"
        // Folded lines join; vCard 4.0 numbers are tel: addresses; a name only in N.
        "begin:vcard\nVERSION:4.0\nN:Smith;Anna;;;\nTEL;VALUE=uri:tel:+86-139-\n 0000-1111\nend:vcard\n");
    ASSERT_EQ(contacts.size(), 2u);

    const Contact& zhang = contacts[0];
    EXPECT_EQ(zhang.recordId, 1);
    EXPECT_EQ(zhang.compositeName, "张伟");
    // Numbers keep the spaces and dashes they were written with; both TEL lines count, the grouped
    // one included.
    EXPECT_EQ(zhang.phoneNumbers, (std::vector<std::string>{"138 0013 8000", "010-6552 3344"}));
    EXPECT_EQ(zhang.emails, (std::vector<std::string>{"zhang.wei@example.com"}));
    ASSERT_EQ(zhang.postalAddresses.size(), 1u);
    // ADR parts come in vCard order (post box, extended, street, city, region, postal code,
    // country); the escaped comma in the street becomes a plain one.
    EXPECT_EQ(zhang.postalAddresses[0].street, "朝阳路 8 号, 2 单元");
    EXPECT_EQ(zhang.postalAddresses[0].city, "北京");
    EXPECT_EQ(zhang.postalAddresses[0].postalCode, "100020");
    EXPECT_EQ(zhang.postalAddresses[0].country, "中国");

    EXPECT_EQ(contacts[1].recordId, 2);
    // N:Smith;Anna gives "Anna Smith" here, while N:王;小明 in NamesFromParts gives "王小明" with no
    // space between the parts.
    EXPECT_EQ(contacts[1].compositeName, "Anna Smith");
    // The folded line is joined with its leading space removed, and the tel: prefix is stripped
    // from the URI value.
    EXPECT_EQ(contacts[1].phoneNumbers, (std::vector<std::string>{"+86-139-0000-1111"}));
}

TEST(VCardReader, AByteOrderMarkDoesNotHideTheFirstCard) {
    const auto contacts = VCardReader::read("\xEF\xBB\xBF" "BEGIN:VCARD\r\nFN:张伟\r\nTEL:1\r\nEND:VCARD\r\n");
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].compositeName, "张伟");
}

TEST(VCardReader, NamesFromParts) {
    const std::pair<const char*, const char*> cases[] = {
        {"N:王;小明;;;", "王小明"},
        {"N:Smith;;;;", "Smith"},
        {"N:;Anna;;;", "Anna"},
        {"FN: Li Lei \nN:Li;Lei;;;", "Li Lei"},
    };
    // The last case has both lines: FN wins over N and loses its surrounding spaces.
    for (const auto& [line, name] : cases) {
        const auto contacts = VCardReader::read(std::string("BEGIN:VCARD\n") + line + "\nEND:VCARD\n");
        ASSERT_EQ(contacts.size(), 1u) << line;
        EXPECT_EQ(contacts[0].compositeName, name) << line;
    }
}

TEST(VCardReader, MalformedCardsAreSkippedAndKeepTheOthersIds) {
    const auto contacts = VCardReader::read(
        "junk before any card\n"
        "BEGIN:VCARD\nFN:One\nTEL:1\nEND:VCARD\n"
        "BEGIN:VCARD\nFN:No colon\nthis line is broken\nEND:VCARD\n"
        "BEGIN:VCARD\nFN:Bad \xff\xfe bytes\nEND:VCARD\n"
        "BEGIN:VCARD\nFN:Never ended\nTEL:4\n"
        "BEGIN:VCARD\nVERSION:3.0\nNOTE:nothing to show\nEND:VCARD\n"
        "BEGIN:VCARD\nTEL:6\nEND:VCARD\n"
        "END:VCARD\n"
        "BEGIN:VCARD\nFN:Cut off at the end\n");
    // The second card has a line with no colon, and the third has bytes that are not UTF-8. The
    // fourth never ends and is closed by the next BEGIN. The fifth has only a note, with no name
    // or number. The stray END and the final unclosed card add nothing.
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[0].compositeName, "One");
    EXPECT_EQ(contacts[0].recordId, 1);
    // A card with a number but no name is kept.
    EXPECT_EQ(contacts[1].compositeName, "");
    EXPECT_EQ(contacts[1].phoneNumbers, (std::vector<std::string>{"6"}));
    // Ids count every BEGIN, skipped cards included, so the sixth card keeps 6 rather than 2.
    EXPECT_EQ(contacts[1].recordId, 6);

    EXPECT_TRUE(VCardReader::read("").empty());
    EXPECT_TRUE(VCardReader::read("\xff\xff\n\n").empty());
}

TEST(VCardReader, NumericUidsAreRecordIdsAndAnIdIsNeverGivenTwice) {
    const auto contacts = VCardReader::read(
        "BEGIN:VCARD\nUID:40\nFN:Forty\nEND:VCARD\n"
        "BEGIN:VCARD\nUID:urn:uuid:0e7a\nFN:Second\nEND:VCARD\n"
        "BEGIN:VCARD\nUID:2\nFN:Taken\nEND:VCARD\n"
        "BEGIN:VCARD\nUID:-5\nFN:Fourth\nEND:VCARD\n"
        "BEGIN:VCARD\nUID:99999999999\nFN:Fifth\nEND:VCARD\n");
    std::vector<std::pair<std::int32_t, std::string>> seen;
    for (const auto& contact : contacts) seen.emplace_back(contact.recordId, contact.compositeName);
    // UID 40 is used as given. The uuid UID is not numeric, so the second card takes its position,
    // 2. The third names 2, which is already given, and is left out entirely. UID -5 and a value
    // beyond 32 bits fall back to positions 4 and 5.
    EXPECT_EQ(seen, (decltype(seen){{40, "Forty"}, {2, "Second"}, {4, "Fourth"}, {5, "Fifth"}}));
}

}  // namespace
