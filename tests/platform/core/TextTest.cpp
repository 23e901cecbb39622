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

}  // namespace
