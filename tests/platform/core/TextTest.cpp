#include "platform/core/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(TextTest, TrimmedDropsOnlyTheGivenBlanksAtEitherEnd) {
    struct Case {
        std::string_view text;
        std::string_view blanks;
        std::string_view expected;
    };
    const Case cases[] = {
        {"  a b \t", " \t", "a b"},
        {"\tab", " \t", "ab"},
        {" \t ", " \t", ""},
        {"", " \t", ""},
        {"\na\n", " \t", "\na\n"},  // line breaks stay
        {"\t a \t", " ", "\t a \t"},
        {"  中文  ", " ", "中文"},
    };
    for (const auto& c : cases) EXPECT_EQ(core::trimmed(c.text, c.blanks), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(core::trimmed(" x\t"), "x");  // spaces and tabs by default
}

TEST(TextTest, CaseMappingTouchesOnlyAsciiLetters) {
    // Bytes of UTF-8 text and Latin-1 letters (É is 0xC9) never change, whatever the locale.
    const std::string mixed = "Az09-@[`{_É中文\xC9";
    EXPECT_EQ(core::asciiLowercased(mixed), "az09-@[`{_É中文\xC9");
    EXPECT_EQ(core::asciiUppercased(mixed), "AZ09-@[`{_É中文\xC9");
    EXPECT_EQ(core::asciiUppercased(""), "");
    EXPECT_TRUE(core::equalsIgnoringAsciiCase("Content-Type", "content-TYPE"));
    EXPECT_FALSE(core::equalsIgnoringAsciiCase("ab", "abc"));
    EXPECT_FALSE(core::equalsIgnoringAsciiCase("[", "{"));  // 0x5B and 0x7B differ by the case bit only
    EXPECT_FALSE(core::equalsIgnoringAsciiCase("é", "É"));
}

}  // namespace
