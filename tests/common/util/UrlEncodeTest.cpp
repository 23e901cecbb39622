#include "common/util/UrlEncode.h"

#include <gtest/gtest.h>

using core::Value;

TEST(UrlEncode, EscapesEveryByteButTheUnreservedOnes) {
    EXPECT_EQ(UrlEncode::urlencode("a é"), "a+%C3%A9");
    EXPECT_EQ(UrlEncode::urlencode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(UrlEncode::urlencode("&=+/?%#*'"), "%26%3D%2B%2F%3F%25%23%2A%27");
}

TEST(UrlEncode, DecodesEscapesAsUtf8) {
    EXPECT_EQ(UrlEncode::URLDecodedString("a+%C3%A9%2f"), "a+é/");
    EXPECT_EQ(UrlEncode::URLDecodedString(""), "");
    for (const char* bad : {"%C3", "%ZZ", "abc%", "abc%4", "%FF", "%C0%AF", "%ED%A0%80"}) {
        EXPECT_FALSE(UrlEncode::URLDecodedString(bad)) << bad;
    }
}

TEST(UrlEncode, QueryParametersReadTheFirstLine) {
    EXPECT_EQ(UrlEncode::queryParameters("a=1&b\nc=2"), (Value{{"a", "1"}, {"b", ""}}));
    // Keys are not decoded, values are; text after a second "=" is dropped; a later pair wins.
    EXPECT_EQ(UrlEncode::queryParameters("k%20=v%20w=x&a=1&a=2"), (Value{{"k%20", "v w"}, {"a", "2"}}));
    // A value that fails to decode removes what the key had.
    EXPECT_EQ(UrlEncode::queryParameters("a=1&b=2&a=%ZZ"), (Value{{"b", "2"}}));
}
