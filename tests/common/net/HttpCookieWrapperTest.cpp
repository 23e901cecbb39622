/*
 * Tests the cookie helper: its full initializer builds a cookie with exactly the given name,
 * value, domain, path and optional expiry, and refuses bad names or empty domains. Its
 * two-argument form gives a cookie that lives one hour on the domain named in settings. getValues
 * and getValue look values up by name in lists that may mix cookies with plain values.
 */
#include "common/net/HttpCookieWrapper.h"

#include <gtest/gtest.h>

#include "platform/core/Settings.h"

TEST(HttpCookieWrapper, MakesACookieWithExactlyTheGivenProperties) {
    // The expiry is given and kept as seconds since 1970.
    const auto dated = HttpCookieWrapper::init("v", "n", ".vorndal.example", "/shop",
                                               core::Date::dateWithTimeIntervalSince1970(2000000000));
    ASSERT_TRUE(dated);
    EXPECT_EQ(dated->name(), "n");
    EXPECT_EQ(dated->value(), "v");
    EXPECT_EQ(dated->domain(), ".vorndal.example");
    EXPECT_EQ(dated->path(), "/shop");
    EXPECT_EQ(dated->expiresAt(), 2000000000.0);
    EXPECT_FALSE(dated->isSecure());
    // Discarded at the end of the session even with a date.
    EXPECT_TRUE(dated->isSessionOnly());

    const auto undated = HttpCookieWrapper::init("v", "n", "vorndal.example", "/", std::nullopt);
    ASSERT_TRUE(undated);
    EXPECT_FALSE(undated->expiresAt());

    // A name with a space or an empty domain makes init return nothing.
    EXPECT_FALSE(HttpCookieWrapper::init("v", "bad name", "vorndal.example", "/", std::nullopt));
    EXPECT_FALSE(HttpCookieWrapper::init("v", "n", "", "/", std::nullopt));
}

TEST(HttpCookieWrapper, MakersCookiesLiveAnHourOnTheMakersDomain) {
    // Reading the clock before and after creation bounds the expiry to an hour from the moment the
    // cookie was made.
    const double before = net::Cookie::wallNow();
    const auto cookie = HttpCookieWrapper::init("token", "AUTHKEY");
    ASSERT_TRUE(cookie);
    const std::string domain = core::Settings::shared().text("requestLayer.makerCookieDomain");
    ASSERT_TRUE(domain.starts_with("."));
    EXPECT_EQ(cookie->domain(), domain);
    EXPECT_EQ(cookie->path(), "/");
    ASSERT_TRUE(cookie->expiresAt());
    EXPECT_GE(*cookie->expiresAt(), before + 3600);
    EXPECT_LE(*cookie->expiresAt(), net::Cookie::wallNow() + 3600);
    // The leading dot lets the cookie match subdomains of the configured domain.
    EXPECT_TRUE(cookie->matchesDomain("www" + domain));
}

TEST(HttpCookieWrapper, ReadsValuesByNameFromMixedLists) {
    const auto a1 = *net::Cookie::create("A", "first", "h");
    const auto a2 = *net::Cookie::create("A", "second", "h");
    const auto c = *net::Cookie::create("C", "c", "h");
    // A plain value in the list answers whichever requested name sits at its index.
    const std::vector<HttpCookieWrapper::CookieEntry> list{a1, core::Value("plain"), c, a2};
    // "B" takes the entry at its own position; a later "A" wins; "D" is nowhere.
    const auto values = HttpCookieWrapper::getValues({"A", "B", "C", "D"}, list);
    EXPECT_EQ(values, (std::vector<core::Value>{"second", "plain", "c", ""}));

    EXPECT_EQ(HttpCookieWrapper::getValue("C", std::vector<net::Cookie>{a1, c}), "c");
    // A missing name or an empty list gives an empty string, not an absent value.
    EXPECT_EQ(HttpCookieWrapper::getValue("missing", std::vector<net::Cookie>{a1, c}), "");
    EXPECT_EQ(HttpCookieWrapper::getValue("A", std::vector<net::Cookie>{}), "");
}
