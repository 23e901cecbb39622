#include "platform/crypto/Base64.h"

#include <gtest/gtest.h>

#include "platform/core/Bytes.h"

TEST(Base64, EncodesWithPaddingOnOneLine) {
    struct Case {
        const char* text;
        const char* base64;
    } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}, {"\xfb\xff\xbf", "+/+/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(crypto::Base64::encode(core::bytesOf(c.text)), c.base64) << c.text;
        const auto decoded = crypto::Base64::decode(c.base64);
        ASSERT_TRUE(decoded) << c.base64;
        EXPECT_EQ(core::textOf(*decoded), c.text);
    }
    // 57 bytes and more would get a line break from tools that wrap; ours never does.
    EXPECT_EQ(crypto::Base64::encode(core::Bytes(300, 0x41)).find('\n'), std::string::npos);
}

TEST(Base64, DecodingRefusesAnythingButTheStrictForm) {
    const char* bad[] = {
        "Zg=",        // length not a multiple of 4
        "Zg",         // padding left out
        "Zm9v\n",     // line break
        "Zm 9v",      // blank
        "Zm9-",       // URL-safe alphabet
        "Z===",       // too much padding
        "====",
        "Zg==Zg==",   // padding inside
        "Zm=v",
        "Zh==",       // bits under the padding are not zero
        "Zm9=",
    };
    for (const char* text : bad) EXPECT_FALSE(crypto::Base64::decode(text)) << text;
}
