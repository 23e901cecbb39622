/*
 * Tests form-style query helpers. Encoding turns a space into + and keeps URL punctuation, and
 * decoding turns + back into a space and rejects broken UTF-8. Query text converts to and from an
 * ordered dictionary. queryComponents reads only the part between ? and #, and
 * stringFromQueryComponents writes each list element as its own repeated key.
 */
#include "common/util/XQueryComponents.h"

#include <gtest/gtest.h>

using core::Value;

TEST(XQueryComponents, EncodingKeepsUrlCharactersAndEscapesTheRest) {
    // Unlike UrlEncode::urlencode, this keeps &, =, / and ? as they are, so
    // stringFromQueryComponents escapes separators inside keys and values itself, as the round
    // trip below shows.
    EXPECT_EQ(XQueryComponents::stringByEncodingURLFormat("a b+c&d=e/f?g"), "a+b+c&d=e/f?g");
    EXPECT_EQ(XQueryComponents::stringByEncodingURLFormat("中 #%\"<>"), "%E4%B8%AD+%23%25%22%3C%3E");
    EXPECT_EQ(XQueryComponents::stringByEncodingURLFormat("-_.!~*'();:@$,"), "-_.!~*'();:@$,");

    EXPECT_EQ(XQueryComponents::stringByDecodingURLFormat("a+b%2B%E4%B8%AD"), "a b+中");
    EXPECT_FALSE(XQueryComponents::stringByDecodingURLFormat("%E4%B8"));
}

TEST(XQueryComponents, DictionaryFromQueryText) {
    // A pair without = is skipped, and text after a second = is dropped, so c maps to 2.
    EXPECT_EQ(XQueryComponents::dictionaryFromQueryComponents("a=1&b&c=2=3"), (Value{{"a", "1"}, {"c", "2"}}));
    EXPECT_EQ(XQueryComponents::dictionaryFromQueryComponents("na+me=J%C3%B6rg+S&x=1&x=2&y="),
              (Value{{"na me", "Jörg S"}, {"x", "2"}, {"y", ""}}));
    // A pair that doesn't decode is skipped; the rest is still read.
    EXPECT_EQ(XQueryComponents::dictionaryFromQueryComponents("a=%FF&b=2"), (Value{{"b", "2"}}));
    EXPECT_EQ(XQueryComponents::dictionaryFromQueryComponents(""), Value::object());

    EXPECT_EQ(XQueryComponents::queryComponents("https://h/p?a=1&b=2#c=3"), (Value{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(XQueryComponents::queryComponents("https://h/p?"), Value::object());
    EXPECT_FALSE(XQueryComponents::queryComponents("https://h/p"));
    // A ? that comes after # belongs to the fragment, so the URL has no query at all.
    EXPECT_FALSE(XQueryComponents::queryComponents("https://h/p#frag?a=1"));
}

TEST(XQueryComponents, QueryTextFromDictionaryInItsOrder) {
    const Value fields = {{"first name", "Li Lei"}, {"ids", {1, "b", true}}, {"n", 2.5}, {"none", nullptr}};
    // true is written as 1 and null as the escaped text <null>, and the pairs follow the
    // dictionary's order.
    EXPECT_EQ(XQueryComponents::stringFromQueryComponents(fields),
              "first+name=Li+Lei&ids=1&ids=b&ids=1&n=2.5&none=%3Cnull%3E");
    EXPECT_FALSE(XQueryComponents::stringFromQueryComponents(Value::object()));
    EXPECT_FALSE(XQueryComponents::stringFromQueryComponents(Value::array()));
}

TEST(XQueryComponents, ValuesWithSeparatorsSurviveTheRoundTrip) {
    const Value fields = {{"q", "a+b&c=d"}, {"k&=", "中文 x"}};
    const auto text = XQueryComponents::stringFromQueryComponents(fields);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "q=a%2Bb%26c%3Dd&k%26%3D=%E4%B8%AD%E6%96%87+x");
    EXPECT_EQ(XQueryComponents::dictionaryFromQueryComponents(*text), fields);
}
