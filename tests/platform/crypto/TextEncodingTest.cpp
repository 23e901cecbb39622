/*
 * Checks conversion between UTF-8 and the GBK and GB18030 encodings in both directions, including
 * a long text, and that input which cannot be converted gives nothing.
 */
#include "platform/crypto/TextEncoding.h"

#include <gtest/gtest.h>

#include "platform/core/Bytes.h"
#include "platform/crypto/Hex.h"

using Encoding = crypto::TextEncoding::Encoding;

TEST(TextEncoding, ConvertsChineseTextBothWays) {
    struct Case {
        const char* utf8;
        Encoding encoding;
        const char* hex;
    } cases[] = {
        {"中文", Encoding::GB18030, "D6D0CEC4"},
        {"中文", Encoding::GBK, "D6D0CEC4"},
        {"a1é", Encoding::GBK, "6131A8A6"},
        {"€", Encoding::GBK, "80"},
        {"€", Encoding::GB18030, "A2E3"},
        {"😀", Encoding::GB18030, "9439FC36"},  // four-byte form only GB18030 has
        {"", Encoding::GBK, ""},
    };
    // The euro sign shows where the two encodings differ: it is the single byte 0x80 in GBK and
    // two bytes in GB18030.
    for (const auto& c : cases) {
        const auto bytes = crypto::TextEncoding::fromUtf8(c.utf8, c.encoding);
        ASSERT_TRUE(bytes) << c.utf8;
        EXPECT_EQ(crypto::Hex::upper(*bytes), c.hex) << c.utf8;
        EXPECT_EQ(crypto::TextEncoding::toUtf8(*bytes, c.encoding), c.utf8);
    }
}

TEST(TextEncoding, LongTextCrossesTheWorkingBuffer) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "中";
    const auto bytes = crypto::TextEncoding::fromUtf8(text, Encoding::GB18030);
    ASSERT_TRUE(bytes);
    // 1000 characters of three UTF-8 bytes each become two bytes each, 2000 in all.
    EXPECT_EQ(bytes->size(), 2000u);
    EXPECT_EQ(crypto::TextEncoding::toUtf8(*bytes, Encoding::GB18030), text);
}

TEST(TextEncoding, NothingForTextThatCannotBeConverted) {
    // GBK has no form for the emoji, and 0xD6 alone is only the first of 中's two bytes.
    EXPECT_FALSE(crypto::TextEncoding::fromUtf8("😀", Encoding::GBK));
    EXPECT_FALSE(crypto::TextEncoding::fromUtf8("a\xff", Encoding::GB18030));   // not UTF-8
    EXPECT_FALSE(crypto::TextEncoding::fromUtf8("\xe4\xb8", Encoding::GBK));    // cut inside a character
    EXPECT_FALSE(crypto::TextEncoding::toUtf8(core::Bytes{0xFF, 0xFF}, Encoding::GBK));
    EXPECT_FALSE(crypto::TextEncoding::toUtf8(core::Bytes{0xD6}, Encoding::GB18030));
}
