/*
 * Checks the lenient readers over Value: the text-to-number rule clamped to the target type's
 * range, and numbers and booleans read from any kind of value. It also checks the printed form of
 * each kind, the JSON parser's nesting limit, and member lookups that tolerate values of the wrong
 * type.
 */
#include "platform/core/Value.h"

#include <gtest/gtest.h>

#include <limits>

using core::Value;

TEST(Value, IntegerReadsFollowThePlatformTextRule) {
    struct Case {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"1310", 1310},  {"  42abc", 42}, {"-7", -7},     {"+8", 8},      {"abc", 0},
        {"", 0},         {"12.9", 12},    {" - 3", 0},    {"99999999999", std::numeric_limits<std::int32_t>::max()},
        {"-99999999999", std::numeric_limits<std::int32_t>::min()},
    };
    // The cases show the rule: leading blanks are skipped, one sign may follow, digits are read up
    // to the first other character, unreadable text gives 0 and overflow clamps. So " - 3" is 0
    // because a blank sits between the sign and the digit, and "99999999999" gives the largest
    // int32.
    for (const auto& c : cases) {
        EXPECT_EQ(core::intFromText(c.text), c.expected) << c.text;
        // intValue on a string follows the same rule as intFromText.
        EXPECT_EQ(core::intValue(Value(c.text)), c.expected) << c.text;
    }
    EXPECT_EQ(core::longLongFromText("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(core::longLongFromText("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
}

TEST(Value, NumbersBooleansAndMissingReadLeniently) {
    EXPECT_EQ(core::intValue(Value(1013)), 1013);
    // Doubles are cut to their whole part, true counts as 1, and null or a container reads as 0.
    EXPECT_EQ(core::intValue(Value(3.99)), 3);
    EXPECT_EQ(core::intValue(Value(true)), 1);
    EXPECT_EQ(core::intValue(Value()), 0);
    EXPECT_EQ(core::intValue(Value::array({1})), 0);
    // The largest unsigned 64-bit value clamps to the largest signed one.
    EXPECT_EQ(core::longLongValue(Value(std::numeric_limits<std::uint64_t>::max())),
              std::numeric_limits<std::int64_t>::max());
    EXPECT_DOUBLE_EQ(core::doubleValue(Value(" 2.5x")), 2.5);
    EXPECT_DOUBLE_EQ(core::doubleValue(Value("x")), 0.0);
}

TEST(Value, BooleanReadsFollowThePlatformRule) {
    // Text beginning with Y or T, in upper or lower case, is true, as is text whose leading number
    // is not zero. So "007" and " +9" are true, while "000" and "abc" are false.
    for (const char* yes : {"YES", "yes", "true", "T", "1", "007", " +9"}) EXPECT_TRUE(core::boolValue(Value(yes))) << yes;
    for (const char* no : {"NO", "false", "0", "", "abc", "000"}) EXPECT_FALSE(core::boolValue(Value(no))) << no;
    EXPECT_TRUE(core::boolValue(Value(2)));
    EXPECT_FALSE(core::boolValue(Value(0.0)));
    EXPECT_FALSE(core::boolValue(Value()));
}

TEST(Value, DescriptionWritesValuesAsThePlatformDoes) {
    EXPECT_EQ(core::description(Value("a b")), "a b");
    EXPECT_EQ(core::description(Value(12)), "12");
    // Whole doubles print without a fraction, and true prints as 1.
    EXPECT_EQ(core::description(Value(2.0)), "2");
    EXPECT_EQ(core::description(Value(0.1)), "0.1");
    EXPECT_EQ(core::description(Value(true)), "1");
    EXPECT_EQ(core::description(Value()), "<null>");
    // Inside containers, bytes that are not UTF-8 become the replacement character, while a bare
    // string is returned byte for byte.
    EXPECT_EQ(core::description(Value{{"k", "a\xff"}}), "{\"k\":\"a\xef\xbf\xbd\"}");
    EXPECT_EQ(core::description(Value::array({"\xc3", 1})), "[\"\xef\xbf\xbd\",1]");
    EXPECT_EQ(core::description(Value("\xff")), "\xff");
}

TEST(Value, JsonNestedDeeperThanTheLimitIsNoJson) {
    const auto lists = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const std::size_t limit = core::kMaxJsonDepth;
    struct Case {
        std::string name;
        std::string text;
        bool json;
    } cases[] = {
        {"at the limit", lists(limit), true},
        {"one deeper", lists(limit + 1), false},
        {"objects count too", R"({"a":)" + lists(limit) + "}", false},
        {"10,000 deep", lists(10'000), false},
        {"100,000 deep in a reply", R"({"code":0,"item":)" + lists(100'000) + R"(,"more":1})", false},
        {"unclosed", std::string(100'000, '{'), false},
        {"brackets in a text open nothing", R"(["\")" + std::string(100'000, '[') + R"("])", true},
        {"closers in a text close nothing", R"([")" + std::string(limit, ']') + R"(",)" + lists(limit) + "]", false},
    };
    // Objects count toward the depth, and brackets inside a string don't. The closers case puts
    // limit ']' characters in a string beside arrays nested limit deep, all inside one more array,
    // so it is one level too deep and is refused.
    for (const auto& c : cases) {
        const auto parsed = core::parseJson(c.text);
        EXPECT_EQ(parsed.has_value(), c.json) << c.name;
        // What is accepted can be copied and printed without exhausting the stack.
        if (parsed) {
            const Value copy = *parsed;
            // The texts contain no blanks, so an accepted text dumps back to exactly itself.
            EXPECT_EQ(copy.dump(), c.text) << c.name;
        }
    }
    EXPECT_EQ(core::parseJson(std::string_view("[1,{\"a\":\"b\"}]")), Value::parse(R"([1,{"a":"b"}])"));
    // Empty text, an unclosed array, a trailing comma, single quotes and invalid UTF-8 inside a
    // string are all refused.
    for (const char* bad : {"", "[", "[1,]", "{'a':1}", "[\"\xff\"]"}) EXPECT_FALSE(core::parseJson(std::string_view(bad))) << bad;
}

TEST(Value, MemberLookupToleratesNonObjects) {
    const Value object = {{"code", "0"}, {"n", 3}};
    EXPECT_EQ(core::stringMember(object, "code"), "0");
    // A number member is not a string, so stringMember gives nothing; member gives null for a
    // non-object or a missing key.
    EXPECT_EQ(core::stringMember(object, "n"), std::nullopt);
    EXPECT_EQ(core::member(Value::array(), "code"), nullptr);
    EXPECT_EQ(core::member(object, "missing"), nullptr);
}
