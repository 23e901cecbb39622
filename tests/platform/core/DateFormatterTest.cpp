#include "platform/core/DateFormatter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using core::Date;
using core::DateFormatter;
using core::TimeZone;

namespace {

void useDeviceZone(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
}

// 2017-03-05 14:07:09 UTC, a Sunday.
constexpr double kMoment = 1488722829.0;

}  // namespace

TEST(Date, CountsFrom1970AndFromTheReferenceDate) {
    const Date d = Date::dateWithTimeIntervalSinceReferenceDate(0);
    EXPECT_EQ(d.timeIntervalSince1970(), 978307200.0);
    EXPECT_EQ(Date::dateWithTimeIntervalSince1970(978307260.5).timeIntervalSinceReferenceDate(), 60.5);
    EXPECT_EQ(Date::dateWithTimeIntervalSince1970(10).timeIntervalSinceDate(Date::dateWithTimeIntervalSince1970(4)), 6);
    EXPECT_GT(Date::now().timeIntervalSince1970(), 1.5e9);
}

TEST(DateFormatter, WritesTheSystemsFormatsInTheDeviceZone) {
    useDeviceZone("Asia/Shanghai");
    const Date date = Date::dateWithTimeIntervalSince1970(kMoment + 0.75);
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2017-03-05 22:07:09"},
        {"yyyyMM", "201703"},
        {"MM-dd", "03-05"},
        {"yyyy年MM月dd日 HH:mm", "2017年03月05日 22:07"},
        {"yy/M/d H:m:s", "17/3/5 22:7:9"},
        {"EEE EEEE MMM MMMM z", "Sun Sunday Mar March GMT+8"},
        {"'at' HH 'o''clock', ''yy", "at 22 o'clock, '17"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateFormatter(c.format).stringFromDate(date), c.expected) << c.format;
}

TEST(DateFormatter, ReadsBackWhatItWritesInTheDeviceZone) {
    useDeviceZone("Asia/Shanghai");
    const DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    const Date date = Date::dateWithTimeIntervalSince1970(kMoment);
    EXPECT_EQ(formatter.dateFromString(formatter.stringFromDate(date)), date);
    EXPECT_EQ(formatter.dateFromString("1970-01-01 08:00:00"), Date::dateWithTimeIntervalSince1970(0));

    // Missing fields default to 1970-01-01 00:00:00 local time.
    EXPECT_EQ(DateFormatter("yyyyMM").dateFromString("201703"),
              DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString("2017-03-01 00:00:00"));
    EXPECT_EQ(DateFormatter("MM-dd").dateFromString("03-05"),
              DateFormatter("yyyy-MM-dd").dateFromString("1970-03-05"));
}

TEST(DateFormatter, TheWholeTextMustMatch) {
    useDeviceZone("Asia/Shanghai");
    const DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    for (const char* bad : {"", "2017-03-05", "2017-03-05 22:07:09 ", "2017-03-05T22:07:09", "2017-13-05 22:07:09",
                            "2017-04-31 00:00:00", "2017-02-29 00:00:00", "2017-03-05 24:00:00",
                            "2017-03-05 22:60:00", "abcd-03-05 22:07:09", "2017-3-5 22:7:9x"}) {
        EXPECT_EQ(formatter.dateFromString(bad), std::nullopt) << bad;
    }
    EXPECT_TRUE(formatter.dateFromString("2016-02-29 00:00:00"));
    EXPECT_TRUE(formatter.dateFromString("2017-3-5 22:7:9"));
    EXPECT_EQ(DateFormatter("yyyyMM").dateFromString("2017031"), std::nullopt);
}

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
    for (const auto& c : cases) {
        const DateFormatter formatter(c.format, TimeZone::gmt());
        EXPECT_EQ(formatter.dateFromString(c.text), expected) << c.text;
    }
    EXPECT_EQ(DateFormatter("EEE, dd MMM yyyy HH:mm:ss z", TimeZone::gmt()).stringFromDate(expected),
              "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(DateFormatter("EEE, dd MMM yyyy HH:mm:ss z", TimeZone::gmt()).dateFromString("1994-11-06"),
              std::nullopt);
}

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
    EXPECT_EQ(berlin->secondsFromGMT(summer), 7200);
    EXPECT_EQ(berlin->secondsFromGMT(winter), 3600);
    EXPECT_EQ(TimeZone::named("GMT+8")->secondsFromGMT(summer), 28800);
    EXPECT_EQ(TimeZone::named("GMT-05:30")->secondsFromGMT(summer), -19800);
    EXPECT_EQ(TimeZone::named("UTC")->secondsFromGMT(summer), 0);
    EXPECT_EQ(TimeZone::device().secondsFromGMT(summer), 0);
    for (const char* bad : {"Nowhere/City", "../../etc/passwd", "/etc/localtime", "GMT+99", "", "Europe//Berlin"}) {
        EXPECT_FALSE(TimeZone::named(bad)) << bad;
    }
    EXPECT_EQ(TimeZone::gmtOffsetText(0), "GMT");
    EXPECT_EQ(TimeZone::gmtOffsetText(-19800), "GMT-5:30");

    const DateFormatter formatter("yyyy-MM-dd HH:mm:ss z", *berlin);
    EXPECT_EQ(formatter.stringFromDate(summer), "2017-07-14 04:40:00 GMT+2");
    EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm:ss", *berlin).dateFromString("2017-07-14 04:40:00"), summer);
}
