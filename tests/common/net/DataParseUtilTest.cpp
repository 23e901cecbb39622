/*
 * Checks that DataParseUtil reads a core::Value leniently as int, long, double, float, bool, text
 * or date, and gives zero, false or nothing for values it cannot read.
 */
#include "common/net/DataParseUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using core::Value;

// Worked cases: "42abc" reads its leading digits as 42. "2.5e1" gives 2 as an int, since the int
// read stops at the dot, but 25 as a double. 3.9 truncates to 3. 5000000000 clamps to 2147483647
// as an int but stays whole as a long. true reads as 1. Null, arrays and objects give 0.
TEST(DataParseUtil, ReadsNumbersLenientlyAndZeroForEverythingElse) {
    struct Case {
        Value value;
        std::int32_t asInt;
        std::int64_t asLong;
        double asDouble;
    } cases[] = {
        {Value("42abc"), 42, 42, 42.0},
        {Value("abc"), 0, 0, 0.0},
        {Value(3.9), 3, 3, 3.9},
        {Value(" -7"), -7, -7, -7.0},
        {Value("2.5e1"), 2, 2, 25.0},
        {Value(5000000000LL), 2147483647, 5000000000LL, 5e9},
        {Value(true), 1, 1, 1.0},
        {Value(), 0, 0, 0.0},
        {Value::array({1}), 0, 0, 0.0},
        {Value::object({{"a", 1}}), 0, 0, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataParseUtil::getDataAsInt(c.value), c.asInt) << c.value.dump();
        EXPECT_EQ(DataParseUtil::getDataAsLong(c.value), c.asLong) << c.value.dump();
        EXPECT_DOUBLE_EQ(DataParseUtil::getDataAsDouble(c.value), c.asDouble) << c.value.dump();
        // The expected float is the expected double narrowed to float, compared within float
        // precision.
        EXPECT_FLOAT_EQ(DataParseUtil::getDataAsFloat(c.value), static_cast<float>(c.asDouble)) << c.value.dump();
    }
}

// Text reads as true for "yes" or "true" in any case, even after leading spaces, and for nonzero
// numeric text; numbers read as true when nonzero; null and arrays read as false.
TEST(DataParseUtil, ReadsFlagsAndTextsByKind) {
    struct Case {
        Value value;
        bool flag;
    } cases[] = {
        {Value("yes"), true}, {Value("  True"), true}, {Value("no"), false}, {Value("7"), true},
        {Value("0"), false},  {Value(2), true},        {Value(0), false},    {Value(0.5), true},
        {Value(), false},     {Value::array({1}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(DataParseUtil::getDataAsBool(c.value), c.flag) << c.value.dump();

    EXPECT_EQ(DataParseUtil::getDataAsString(Value("text")), "text");
    EXPECT_EQ(DataParseUtil::getDataAsString(Value("")), "");
    // Only a text value gives a string; the number 5 yields nothing rather than "5".
    EXPECT_FALSE(DataParseUtil::getDataAsString(Value(5)));
    EXPECT_FALSE(DataParseUtil::getDataAsString(Value()));
}

TEST(DataParseUtil, ReadsDatesFromMillisecondsOrDeviceTime) {
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
    // A number is taken as milliseconds since 1970, so 1000 gives 1 s. TZ stays set to Shanghai
    // for the rest of the process, which makes the local-time read below fixed at UTC+8.
    EXPECT_EQ(DataParseUtil::getDataAsDate(Value(1000)), core::Date::dateWithTimeIntervalSince1970(1.0));
    EXPECT_EQ(DataParseUtil::getDataAsDate(Value("1.5e3")), std::nullopt);  // a text must be a date
    // Local time: 2017-03-05 22:07:09 in Shanghai is 14:07:09 UTC.
    EXPECT_EQ(DataParseUtil::getDataAsDate(Value("2017-03-05 22:07:09")),
              core::Date::dateWithTimeIntervalSince1970(1488722829.0));
    // Text with a date but no time, null and arrays give no date; a value that already holds a
    // date comes back unchanged.
    EXPECT_FALSE(DataParseUtil::getDataAsDate(Value("2017-03-05")));
    EXPECT_FALSE(DataParseUtil::getDataAsDate(Value()));
    EXPECT_FALSE(DataParseUtil::getDataAsDate(Value::array()));
    const auto date = core::Date::dateWithTimeIntervalSince1970(12345.5);
    EXPECT_EQ(DataParseUtil::getDataAsDate(date), date);
}
