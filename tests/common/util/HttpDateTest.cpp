/*
 * Checks that HttpDate reads the three HTTP date forms as GMT, unless the text names another
 * offset. It also checks that other shapes, trailing text and impossible days are rejected, and
 * that GMTNow is the current time moved by the device zone's offset.
 */
#include "common/util/HttpDate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/TimeZone.h"

TEST(HttpDate, ReadsEachOfTheThreeFormsInGmt) {
    struct Case {
        const char* text;
        double seconds;
    } cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
        {"Sun Nov 6 08:49:37 1994", 784111777},
        {"Sunday, 06-Nov-94 08:49:37 GMT", 784111777},
        {"Sun, 06 Nov 1994 16:49:37 GMT+8", 784111777},  // a zone in the text overrides GMT
    };
    for (const auto& c : cases) {
        const auto date = HttpDate::dateFromHttpDateString(c.text);
        ASSERT_TRUE(date) << c.text;
        EXPECT_EQ(date->timeIntervalSince1970(), c.seconds) << c.text;
    }
    for (const char* bad : {"1994-11-06", "", "Sun, 06 Nov 1994 08:49:37 GMT trailing", "Sun, 32 Nov 1994 08:49:37 GMT"}) {
        EXPECT_FALSE(HttpDate::dateFromHttpDateString(bad)) << bad;
    }
}

TEST(HttpDate, GmtNowIsShiftedByTheDeviceOffset) {
    // The POSIX zone CST-8 puts the device eight hours ahead of UTC, so the shift should be 8 *
    // 3600 seconds, give or take five.
    setenv("TZ", "CST-8", 1);
    tzset();
    const double shifted = HttpDate::GMTNow().timeIntervalSince1970();
    const double now = core::Date::now().timeIntervalSince1970();
    EXPECT_NEAR(shifted - now, 8 * 3600, 5);
}
