/*
 * Checks UpompResultParser::parse on whole documents: it reports whether the XML is well formed
 * and, separately, an optional record read from an upomp root. Only respCode and respDesc are
 * taken into the record; other elements are dropped, and split text is joined.
 */
#include "sdk/channels/UpompResultParser.h"

#include <gtest/gtest.h>

// A record exists only for a well-formed document whose root is upomp; a DTD declaring an entity,
// an unclosed root and empty input all count as not well formed.
TEST(UpompResultParser, ReadsTheRecordWholeAndNothingOutsideIt) {
    const struct {
        const char* xml;
        bool wellFormed;
        bool record;
        const char* code;
        const char* desc;
    } cases[] = {
        {"<upomp><respCode>0000</respCode><respDesc>ok</respDesc></upomp>", true, true, "0000", "ok"},
        {"<?xml version=\"1.0\"?><upomp application=\"x\"><respCode>0001</respCode><respDesc>余额不足</respDesc>"
         "<extra>1</extra></upomp>",
         true, true, "0001", "余额不足"},
        // Text that comes in pieces (a reference, a line end) is joined.
        {"<upomp><respCode>00\n00</respCode><respDesc>A&amp;B</respDesc></upomp>", true, true, "00\n00", "A&B"},
        {"<upomp><respCode>0000</respCode></upomp>", true, true, "0000", nullptr},
        {"<result><respCode>0000</respCode></result>", true, false, nullptr, nullptr},
        {"<upomp><respCode>0000</respCode>", false, false, nullptr, nullptr},
        {"<!DOCTYPE upomp [<!ENTITY c \"0000\">]><upomp><respCode>&c;</respCode></upomp>", false, false, nullptr, nullptr},
        {"", false, false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const auto result = UpompResultParser::parse(c.xml);
        EXPECT_EQ(result.wellFormed, c.wellFormed) << c.xml;
        ASSERT_EQ(result.record.has_value(), c.record) << c.xml;
        // With no record there are no members to check.
        if (!result.record) continue;
        // A missing element reads as nullopt rather than as an empty string.
        EXPECT_EQ(core::stringMember(*result.record, "respCode"), c.code ? std::optional<std::string>(c.code) : std::nullopt);
        EXPECT_EQ(core::stringMember(*result.record, "respDesc"), c.desc ? std::optional<std::string>(c.desc) : std::nullopt);
        // Elements other than the two read are never copied into the record, as the extra element
        // in case two shows.
        EXPECT_FALSE(core::member(*result.record, "extra"));
    }
}
