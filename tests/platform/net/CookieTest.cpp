#include "platform/net/Cookie.h"

#include <gtest/gtest.h>

#include "platform/net/CookieStore.h"

using net::Cookie;
using net::CookieStore;
using net::Url;

namespace {

Url url(const char* text) { return *Url::parse(text); }

Cookie cookie(const char* name, const char* value, const char* domain, const char* path = "/") {
    return *Cookie::create(name, value, domain, path);
}

}  // namespace

TEST(Cookie, CreationRefusesUnusableProperties) {
    EXPECT_TRUE(Cookie::create("AUTHKEY", "v=1", ".maker.com", "/"));
    EXPECT_TRUE(Cookie::create("a", "", "host.com", "/x"));
    EXPECT_FALSE(Cookie::create("", "v", ".maker.com"));
    EXPECT_FALSE(Cookie::create("a b", "v", ".maker.com"));
    EXPECT_FALSE(Cookie::create("a=b", "v", ".maker.com"));
    EXPECT_FALSE(Cookie::create("a", "v;w", ".maker.com"));
    EXPECT_FALSE(Cookie::create("a", "v\r\nX: y", ".maker.com"));
    EXPECT_FALSE(Cookie::create("a", "v", ""));
    EXPECT_FALSE(Cookie::create("a", "v", "."));
    EXPECT_FALSE(Cookie::create("a", "v", "bad host.com"));
    EXPECT_FALSE(Cookie::create("a", "v", ".maker.com", ""));
    EXPECT_FALSE(Cookie::create("a", "v", ".maker.com", "relative"));
}

TEST(Cookie, DomainMatchingIsByWholeLabels) {
    struct Case {
        const char* domain;
        const char* host;
        bool matches;
    };
    const Case cases[] = {
        {".maker.com", "maker.com", true},
        {".maker.com", "www.maker.com", true},
        {".maker.com", "a.b.maker.com", true},
        {".maker.com", "WWW.Maker.COM", true},
        {".maker.com", "badmaker.com", false},
        {".maker.com", "maker.com.evil.org", false},
        {".maker.com", "aker.com", false},
        {"maker.com", "maker.com", true},
        {"maker.com", "www.maker.com", false},
        {".0.0.1", "127.0.0.1", false},
        {"127.0.0.1", "127.0.0.1", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cookie("n", "v", c.domain).matchesDomain(c.host), c.matches) << c.domain << " vs " << c.host;
    }
}

TEST(Cookie, PathMatchingIsByWholeSegments) {
    const Cookie docs = cookie("n", "v", "h.com", "/docs");
    EXPECT_TRUE(docs.matchesPath("/docs"));
    EXPECT_TRUE(docs.matchesPath("/docs/a"));
    EXPECT_FALSE(docs.matchesPath("/docsearch"));
    EXPECT_FALSE(docs.matchesPath("/"));
    EXPECT_TRUE(cookie("n", "v", "h.com", "/").matchesPath("/anything"));
}

TEST(Cookie, SecureAndExpiredCookiesAreWithheld) {
    const double now = Cookie::wallNow();
    const auto secure = *Cookie::create("s", "v", "h.com", "/", std::nullopt, true);
    EXPECT_FALSE(secure.matches(url("http://h.com/"), now));
    EXPECT_TRUE(secure.matches(url("https://h.com/"), now));
    const auto old = *Cookie::create("o", "v", "h.com", "/", now - 1);
    EXPECT_FALSE(old.matches(url("http://h.com/"), now));
    const auto fresh = *Cookie::create("f", "v", "h.com", "/", now + 60);
    EXPECT_TRUE(fresh.matches(url("http://h.com/"), now));
    EXPECT_FALSE(fresh.isSessionOnly());
    EXPECT_TRUE(cookie("x", "v", "h.com").isSessionOnly());
}

TEST(Cookie, SetCookieIsReadAsBrowsersReadIt) {
    const double now = 1'000'000.0;
    const Url from = url("http://www.maker.com/platform/base/login");

    auto plain = Cookie::fromSetCookie("JSESSIONID=abc123; Path=/; HttpOnly", from, now);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->name(), "JSESSIONID");
    EXPECT_EQ(plain->value(), "abc123");
    EXPECT_EQ(plain->domain(), "www.maker.com");
    EXPECT_TRUE(plain->isHostOnly());
    EXPECT_TRUE(plain->isHttpOnly());
    EXPECT_TRUE(plain->isSessionOnly());

    auto widened = Cookie::fromSetCookie("bsid=1; Domain=.maker.com; Max-Age=60; Secure", from, now);
    ASSERT_TRUE(widened);
    EXPECT_EQ(widened->domain(), ".maker.com");
    EXPECT_EQ(widened->expiresAt(), now + 60);
    EXPECT_TRUE(widened->isSecure());

    auto dated = Cookie::fromSetCookie("d=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT", from, now);
    ASSERT_TRUE(dated);
    EXPECT_EQ(dated->expiresAt(), 1445412480.0);

    // The folder of the request path when no path is named.
    EXPECT_EQ(Cookie::fromSetCookie("p=1", from, now)->path(), "/platform/base");
    EXPECT_TRUE(Cookie::fromSetCookie("gone=1; Max-Age=0", from, now)->isExpired(now));

    EXPECT_FALSE(Cookie::fromSetCookie("x=1; Domain=other.com", from, now));
    EXPECT_FALSE(Cookie::fromSetCookie("x=1; Domain=aker.com", from, now));
    EXPECT_FALSE(Cookie::fromSetCookie("x=1; Domain=com", from, now));
    EXPECT_FALSE(Cookie::fromSetCookie("no-equals-sign", from, now));
    EXPECT_FALSE(Cookie::fromSetCookie("x=1; Domain=0.0.1", url("http://127.0.0.1/"), now));
}

TEST(CookieStore, KeepsReplacesListsAndClears) {
    CookieStore store;
    store.setCookie(cookie("a", "1", ".maker.com"));
    store.setCookie(cookie("b", "2", ".maker.com", "/platform"));
    store.setCookie(cookie("c", "3", "other.com"));
    store.setCookie(cookie("a", "replaced", ".maker.com"));
    ASSERT_EQ(store.cookies().size(), 3u);

    const auto sent = store.cookiesForUrl(url("http://www.maker.com/platform/x"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name(), "b");  // longer path first
    EXPECT_EQ(CookieStore::cookieHeader(sent), "b=2; a=replaced");
    EXPECT_FALSE(CookieStore::cookieHeader(store.cookiesForUrl(url("http://badmaker.com/"))));

    // An expired cookie of the same identity removes the kept one.
    store.setCookie(*Cookie::create("c", "3", "other.com", "/", Cookie::wallNow() - 10));
    EXPECT_EQ(store.cookies().size(), 2u);

    store.deleteCookie(cookie("b", "", ".maker.com", "/platform"));
    EXPECT_EQ(store.cookies().size(), 1u);
    store.clear();
    EXPECT_TRUE(store.cookies().empty());
}
