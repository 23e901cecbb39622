/*
 * Tests Date, TimeZone and DateFormatter. Date converts seconds between the 1970 epoch and the
 * reference date, and TimeZone resolves named zones and GMT or UTC offsets. DateFormatter formats
 * and strictly parses ICU-style patterns in a given zone or the device zone, using the device
 * locale. Most tests set TZ first, because the device zone follows it and the change lasts for the
 * rest of the process.
 */
#include "platform/core/DateFormatter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string_view>

using core::Date;
using core::DateFormatter;
using core::TimeZone;

namespace {

// Changes the zone for this and every later test; tzset makes the C library read TZ again.
void useDeviceZone(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
}

// 2017-03-05 14:07:09 UTC, a Sunday.
constexpr double kMoment = 1488722829.0;

}  // namespace

TEST(Date, CountsFrom1970AndFromTheReferenceDate) {
    const Date d = Date::dateWithTimeIntervalSinceReferenceDate(0);
    // The reference date lies 978307200 seconds after 1970, so the two counts differ by that
    // constant: 978307260.5 reads back as 60.5.
    EXPECT_EQ(d.timeIntervalSince1970(), 978307200.0);
    EXPECT_EQ(Date::dateWithTimeIntervalSince1970(978307260.5).timeIntervalSinceReferenceDate(), 60.5);
    EXPECT_EQ(Date::dateWithTimeIntervalSince1970(10).timeIntervalSinceDate(Date::dateWithTimeIntervalSince1970(4)), 6);
    EXPECT_GT(Date::now().timeIntervalSince1970(), 1.5e9);
}

TEST(DateFormatter, WritesTheSystemsFormatsInTheDeviceZone) {
    useDeviceZone("Asia/Shanghai");
    // The .75 fraction is truncated, not rounded, in the seconds field.
    const Date date = Date::dateWithTimeIntervalSince1970(kMoment + 0.75);
    struct Case {
        const char* format;
        const char* expected;
    };
    // In the Shanghai zone the UTC moment reads eight hours later. Single letters drop leading
    // zeros, quoted text is literal, and two quotes give one.
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2017-03-05 22:07:09"},
        {"yyyyMM", "201703"},
        {"MM-dd", "03-05"},
        {"yyyy年MM月dd日 HH:mm", "2017年03月05日 22:07"},
        {"yy/M/d H:m:s", "17/3/5 22:7:9"},
        {"EEE EEEE MMM MMMM z", "周日 星期日 3月 三月 GMT+8"},  // the device's locale is zh_CN
        {"'at' HH 'o''clock', ''yy", "at 22 o'clock, '17"},
        {"yyyy-MM-ddTHH", ""},  // T is a letter ICU doesn't know: no half-written date
    };
    for (const auto& c : cases) EXPECT_EQ(DateFormatter(c.format).stringFromDate(date), c.expected) << c.format;
}

TEST(DateFormatter, NamesOfDaysAndMonthsComeInTheLocaleAndReadBack) {
    const Date date = Date::dateWithTimeIntervalSince1970(kMoment);
    const struct {
        const char* locale;
        const char* expected;
    } cases[] = {
        {"zh_CN", "2017年3月5日 星期日 周日 三月 3月"},
        {"en_US", "2017年3月5日 Sunday Sun March Mar"},
    };
    // Fixed text and digits stay the same in either locale; only the day and month names change,
    // and each form parses back to that day's midnight in GMT.
    DateFormatter formatter("yyyy年M月d日 EEEE EEE MMMM MMM", TimeZone::gmt());
    EXPECT_EQ(formatter.locale(), "zh_CN");  // the setting "device.locale"
    for (const auto& c : cases) {
        formatter.setLocale(c.locale);
        EXPECT_EQ(formatter.stringFromDate(date), c.expected) << c.locale;
        const auto back = formatter.dateFromString(c.expected);
        ASSERT_TRUE(back) << c.locale;
        EXPECT_EQ(back->timeIntervalSince1970(), 1488672000) << c.locale;  // that day's midnight, GMT
    }
    formatter.setLocale("zh_CN");
    // Names from another locale do not parse.
    EXPECT_EQ(formatter.dateFromString("2017年3月5日 Sunday Sun March Mar"), std::nullopt);
}

TEST(DateFormatter, ReadsBackWhatItWritesInTheDeviceZone) {
    useDeviceZone("Asia/Shanghai");
    const DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    const Date date = Date::dateWithTimeIntervalSince1970(kMoment);
    // Parsing the formatter's own output gives the exact moment back, since kMoment has no
    // fraction.
    EXPECT_EQ(formatter.dateFromString(formatter.stringFromDate(date)), date);
    EXPECT_EQ(formatter.dateFromString("1970-01-01 08:00:00"), Date::dateWithTimeIntervalSince1970(0));

    // Missing fields default to 1970-01-01 00:00:00 local time.
    EXPECT_EQ(DateFormatter("yyyyMM").dateFromString("201703"),
              DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString("2017-03-01 00:00:00"));
    // Without a year, month-day text lands in 1970.
    EXPECT_EQ(DateFormatter("MM-dd").dateFromString("03-05"),
              DateFormatter("yyyy-MM-dd").dateFromString("1970-03-05"));
}

// Parsing is strict. Trailing text, a missing or extra field, out-of-range values, a day the month
// lacks, a leap day in a common year and unpadded numbers against two-letter fields all fail.
TEST(DateFormatter, TheWholeTextMustMatch) {
    useDeviceZone("Asia/Shanghai");
    const DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    for (const char* bad : {"", "2017-03-05", "2017-03-05 22:07:09 ", "2017-03-05T22:07:09", "2017-13-05 22:07:09",
                            "2017-04-31 00:00:00", "2017-02-29 00:00:00", "2017-03-05 24:00:00",
                            "2017-03-05 22:60:00", "abcd-03-05 22:07:09", "2017-3-5 22:7:9x", "2017-3-5 22:7:9",
                            "2017-03-05 22:07:09.5"}) {
        EXPECT_EQ(formatter.dateFromString(bad), std::nullopt) << bad;
    }
    EXPECT_TRUE(formatter.dateFromString("2016-02-29 00:00:00"));
    // A seventh digit is left over, so the text fails.
    EXPECT_EQ(DateFormatter("yyyyMM").dateFromString("2017031"), std::nullopt);
}

// All three HTTP date shapes parse with an en_US formatter in GMT, and d accepts the day after one
// or two spaces.
TEST(DateFormatter, ReadsTheThreeHttpDateFormatsInGmt) {
    useDeviceZone("Asia/Shanghai");
    const Date expected = Date::dateWithTimeIntervalSince1970(784111777);  // 1994-11-06 08:49:37 GMT
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"EEE, dd MMM yyyy HH:mm:ss z", "Sun, 06 Nov 1994 08:49:37 GMT"},
        {"EEE MMM d HH:mm:ss yyyy", "Sun Nov  6 08:49:37 1994"},
        {"EEE MMM d HH:mm:ss yyyy", "Sun Nov 6 08:49:37 1994"},
        {"EEEE, dd-MMM-yy HH:mm:ss z", "Sunday, 06-Nov-94 08:49:37 GMT"},
    };
    // Builds a fresh formatter for each case and returns it by value after setting its locale.
    auto english = [](const char* format) {
        DateFormatter formatter(format, TimeZone::gmt());
        formatter.setLocale("en_US");
        return formatter;
    };
    for (const auto& c : cases) EXPECT_EQ(english(c.format).dateFromString(c.text), expected) << c.text;
    EXPECT_EQ(english("EEE, dd MMM yyyy HH:mm:ss z").stringFromDate(expected), "Sun, 06 Nov 1994 08:49:37 GMT");
    // Text in another shape fails rather than partly parsing.
    EXPECT_EQ(english("EEE, dd MMM yyyy HH:mm:ss z").dateFromString("1994-11-06"), std::nullopt);
}

// A zone in the text replaces the formatter's GMT, whether written as a GMT offset, an ISO offset
// or UTC with hours and minutes. An unknown abbreviation fails.
TEST(DateFormatter, AZoneInTheTextOverridesTheFormattersZone) {
    const DateFormatter formatter("yyyy-MM-dd HH:mm z", TimeZone::gmt());
    const auto base = formatter.dateFromString("2017-03-05 22:07 GMT");
    ASSERT_TRUE(base);
    for (const char* text : {"2017-03-06 06:07 GMT+8", "2017-03-06 06:07 GMT+08:00", "2017-03-06 06:07 +0800",
                             "2017-03-05 16:37 UTC-5:30"}) {
        EXPECT_EQ(formatter.dateFromString(text), base) << text;
    }
    EXPECT_EQ(formatter.dateFromString("2017-03-05 22:07 CEST"), std::nullopt);
}

TEST(DateFormatter, TwoDigitYearsLandNearThePresent) {
    const DateFormatter formatter("yy-MM-dd", TimeZone::gmt());
    const DateFormatter full("yyyy-MM-dd", TimeZone::gmt());
    // A two-digit year picks its century as these cases show: 94 falls in the 1900s and 24 in the
    // 2000s. Writing keeps the last two digits.
    EXPECT_EQ(formatter.dateFromString("94-11-06"), full.dateFromString("1994-11-06"));
    EXPECT_EQ(formatter.dateFromString("24-01-01"), full.dateFromString("2024-01-01"));
    EXPECT_EQ(formatter.stringFromDate(*full.dateFromString("2005-01-01")), "05-01-01");
}

TEST(TimeZone, NamedZonesAndFixedOffsets) {
    useDeviceZone("UTC");
    const Date summer = Date::dateWithTimeIntervalSince1970(1500000000);  // July 2017
    const Date winter = Date::dateWithTimeIntervalSince1970(1484000000);  // January 2017
    const auto berlin = TimeZone::named("Europe/Berlin");
    ASSERT_TRUE(berlin);
    // Berlin's offset follows daylight saving: two hours for the summer moment, one for winter.
    EXPECT_EQ(berlin->secondsFromGMT(summer), 7200);
    EXPECT_EQ(berlin->secondsFromGMT(winter), 3600);
    // Offset names accept GMT or UTC with signed hours, and minutes with or without a colon.
    EXPECT_EQ(TimeZone::named("GMT+8")->secondsFromGMT(summer), 28800);
    EXPECT_EQ(TimeZone::named("GMT-05:30")->secondsFromGMT(summer), -19800);
    EXPECT_EQ(TimeZone::named("UTC")->secondsFromGMT(summer), 0);
    EXPECT_EQ(TimeZone::device().secondsFromGMT(summer), 0);
    EXPECT_EQ(TimeZone::named("UTC+0800")->secondsFromGMT(summer), 28800);
    EXPECT_EQ(TimeZone::fixed(-19800).secondsFromGMT(winter), -19800);

    const DateFormatter formatter("yyyy-MM-dd HH:mm:ss z", *berlin);
    EXPECT_EQ(formatter.stringFromDate(summer), "2017-07-14 04:40:00 GMT+2");
    // Local Berlin text parses back to the same moment that formatting wrote.
    EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm:ss", *berlin).dateFromString("2017-07-14 04:40:00"), summer);
    // 02:30 never happened on the night clocks went forward.
    EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm:ss", *berlin).dateFromString("2017-03-26 02:30:00"), std::nullopt);
}

TEST(TimeZone, NamesThatAreNoZoneGiveNothing) {
    using namespace std::string_view_literals;
    for (const std::string_view bad :
         {"Asia"sv, "Asia/"sv, "America"sv, "../etc"sv, "../../etc/passwd"sv, "/etc/localtime"sv, "Etc/Unknown"sv,
          "Nowhere/City"sv, "asia/shanghai"sv, "Europe//Berlin"sv, "GMT+99"sv, "GMT+8:60"sv, "UTC+"sv, ""sv, "."sv,
          "Asia/Shanghai\0x"sv, "Asia/\xff\xfe"sv}) {
        // Only real zone names pass. Partial regions, paths, wrong case, doubled slashes,
        // out-of-range offsets, an embedded NUL and invalid UTF-8 all give nothing.
        EXPECT_FALSE(TimeZone::named(bad)) << bad;
    }
}
