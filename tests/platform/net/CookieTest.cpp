/*
 * Checks how net::Cookie is built, matched and read from Set-Cookie, and how CookieStore keeps
 * cookies. Cookie::create and fromSetCookie return an empty optional for anything unusable,
 * including a domain cookie on a public suffix. matchesDomain, matchesPath and matches decide
 * whether a cookie goes with a request URL at a given time. CookieStore treats name, domain and
 * path as a cookie's identity, lists longer paths first, and drops the least recently used cookies
 * when one site passes fifty or the whole store passes kMaxCookies.
 */
#include "platform/net/Cookie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/net/CookieStore.h"

using net::Cookie;
using net::CookieStore;
using net::Url;

namespace {

// Dereferences the parse result without checking, so it is only called with URLs that parse.
Url url(const char* text) { return *Url::parse(text); }

// Dereferences without checking, so it is only called with properties that create accepts.
Cookie cookie(const char* name, const char* value, const char* domain, const char* path = "/") {
    return *Cookie::create(name, value, domain, path);
}

}  // namespace

TEST(Cookie, CreationRefusesUnusableProperties) {
    EXPECT_TRUE(Cookie::create("AUTHKEY", "v=1", ".maker.com", "/"));
    EXPECT_TRUE(Cookie::create("a", "", "host.com", "/x"));
    // A name must be a non-empty token with no space or '='. A value may not hold ';' or CR LF,
    // which would end the pair or the header line.
    EXPECT_FALSE(Cookie::create("", "v", ".maker.com"));
    EXPECT_FALSE(Cookie::create("a b", "v", ".maker.com"));
    EXPECT_FALSE(Cookie::create("a=b", "v", ".maker.com"));
    EXPECT_FALSE(Cookie::create("a", "v;w", ".maker.com"));
    EXPECT_FALSE(Cookie::create("a", "v\r\nX: y", ".maker.com"));
    // A domain must be more than an empty string or a lone dot and must hold no spaces; a path
    // must be absolute.
    EXPECT_FALSE(Cookie::create("a", "v", ""));
    EXPECT_FALSE(Cookie::create("a", "v", "."));
    EXPECT_FALSE(Cookie::create("a", "v", "bad host.com"));
    EXPECT_FALSE(Cookie::create("a", "v", ".maker.com", ""));
    EXPECT_FALSE(Cookie::create("a", "v", ".maker.com", "relative"));

    // Browsers keep no more than 4,096 bytes of name and value together.
    EXPECT_TRUE(Cookie::create("n", std::string(4095, 'v'), "host.com"));
    // The bound covers name and value together: 1 + 4,095 = 4,096 bytes is kept, while 1 + 4,096
    // and 4,000 + 97 = 4,097 are refused.
    EXPECT_FALSE(Cookie::create("n", std::string(4096, 'v'), "host.com"));
    EXPECT_FALSE(Cookie::create(std::string(4000, 'n'), std::string(97, 'v'), "host.com"));

    // A domain cookie for a public suffix would reach every site under it; a host of that name may
    // still keep its own.
    for (const char* suffix : {".com", ".com.cn", ".co.uk", ".github.io", ".CO.UK"}) {
        // The last suffix shows that the public suffix check ignores case.
        EXPECT_FALSE(Cookie::create("a", "v", suffix)) << suffix;
    }
    // Without a leading dot the cookie is host-only, so github.io may keep its own. A domain one
    // label below a suffix may still be shared with its subdomains.
    EXPECT_TRUE(Cookie::create("a", "v", "github.io"));
    EXPECT_TRUE(Cookie::create("a", "v", ".me.github.io"));
}

TEST(Cookie, DomainMatchingIsByWholeLabels) {
    struct Case {
        const char* domain;
        const char* host;
        bool matches;
    };
    // A leading dot matches the bare name and any subdomain, but only at a dot boundary and
    // ignoring case. Without the dot only the exact host matches. An IP address matches only
    // itself, never a dotted tail of it.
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
    // "/docs" matches itself and paths that continue after a '/', but not "/docsearch" or the
    // root; a "/" cookie matches every path.
    EXPECT_TRUE(cookie("n", "v", "h.com", "/").matchesPath("/anything"));
}

TEST(Cookie, SecureAndExpiredCookiesAreWithheld) {
    const double now = Cookie::wallNow();
    const auto secure = *Cookie::create("s", "v", "h.com", "/", std::nullopt, true);
    // A secure cookie is withheld from plain http and goes only with https.
    EXPECT_FALSE(secure.matches(url("http://h.com/"), now));
    EXPECT_TRUE(secure.matches(url("https://h.com/"), now));
    // An expiry one second before now already withholds the cookie.
    const auto old = *Cookie::create("o", "v", "h.com", "/", now - 1);
    EXPECT_FALSE(old.matches(url("http://h.com/"), now));
    const auto fresh = *Cookie::create("f", "v", "h.com", "/", now + 60);
    EXPECT_TRUE(fresh.matches(url("http://h.com/"), now));
    // Any expiry time makes a cookie persistent; without one it lives only for the session.
    EXPECT_FALSE(fresh.isSessionOnly());
    EXPECT_TRUE(cookie("x", "v", "h.com").isSessionOnly());
}

TEST(Cookie, SetCookieIsReadAsBrowsersReadIt) {
    // A fixed now makes the Max-Age result exact.
    const double now = 1'000'000.0;
    const Url from = url("http://www.maker.com/platform/base/login");

    auto plain = Cookie::fromSetCookie("JSESSIONID=abc123; Path=/; HttpOnly", from, now);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->name(), "JSESSIONID");
    EXPECT_EQ(plain->value(), "abc123");
    // Without a Domain attribute the cookie is host-only, for the exact host of the request.
    EXPECT_EQ(plain->domain(), "www.maker.com");
    EXPECT_TRUE(plain->isHostOnly());
    EXPECT_TRUE(plain->isHttpOnly());
    EXPECT_TRUE(plain->isSessionOnly());

    auto widened = Cookie::fromSetCookie("bsid=1; Domain=.maker.com; Max-Age=60; Secure", from, now);
    ASSERT_TRUE(widened);
    EXPECT_EQ(widened->domain(), ".maker.com");
    // Max-Age counts from now: 1,000,000 + 60 = 1,000,060.
    EXPECT_EQ(widened->expiresAt(), now + 60);
    EXPECT_TRUE(widened->isSecure());

    auto dated = Cookie::fromSetCookie("d=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT", from, now);
    ASSERT_TRUE(dated);
    // Expires is read as seconds since the epoch, whatever now is.
    EXPECT_EQ(dated->expiresAt(), 1445412480.0);

    // The folder of the request path when no path is named.
    EXPECT_EQ(Cookie::fromSetCookie("p=1", from, now)->path(), "/platform/base");
    // Max-Age=0 gives a cookie that is already expired at now.
    EXPECT_TRUE(Cookie::fromSetCookie("gone=1; Max-Age=0", from, now)->isExpired(now));

    // Domain must be the request's host or a parent of it on a label boundary. Another site, a
    // partial label ("aker.com"), a bare suffix or a tail of an IP address is refused.
    EXPECT_FALSE(Cookie::fromSetCookie("x=1; Domain=other.com", from, now));
    EXPECT_FALSE(Cookie::fromSetCookie("x=1; Domain=aker.com", from, now));
    EXPECT_FALSE(Cookie::fromSetCookie("x=1; Domain=com", from, now));
    EXPECT_FALSE(Cookie::fromSetCookie("no-equals-sign", from, now));
    EXPECT_FALSE(Cookie::fromSetCookie("x=1; Domain=0.0.1", url("http://127.0.0.1/"), now));
}

TEST(Cookie, AReplyCannotSetACookieForAPublicSuffix) {
    const double now = 1'000'000.0;
    struct Case {
        const char* from;
        const char* field;
        std::optional<std::string> domain;  // nothing: refused
    } cases[] = {
        {"http://www.shop.com.cn/", "x=1; Domain=com.cn", std::nullopt},
        {"http://a.b.co.uk/", "x=1; Domain=.co.uk", std::nullopt},
        {"http://me.github.io/", "x=1; Domain=github.io", std::nullopt},
        {"http://www.maker.com/", "x=1; Domain=com", std::nullopt},
        {"http://www.shop.com.cn/", "x=1; Domain=shop.com.cn", ".shop.com.cn"},
        {"http://www.me.github.io/", "x=1; Domain=me.github.io", ".me.github.io"},
        // A host that is itself a public suffix keeps a host-only cookie when it names itself.
        {"http://github.io/", "x=1; Domain=github.io", "github.io"},
    };
    for (const auto& c : cases) {
        const auto cookie = Cookie::fromSetCookie(c.field, url(c.from), now);
        // Compares only whether a cookie came back; the expected domain is checked when one did.
        ASSERT_EQ(cookie.has_value(), c.domain.has_value()) << c.from << " " << c.field;
        if (cookie) {
            // A named Domain other than the host itself comes back with a leading dot; github.io
            // naming itself stays dotless and host-only.
            EXPECT_EQ(cookie->domain(), *c.domain);
        }
    }
}

TEST(CookieStore, KeepsReplacesListsAndClears) {
    CookieStore store;
    store.setCookie(cookie("a", "1", ".maker.com"));
    store.setCookie(cookie("b", "2", ".maker.com", "/platform"));
    store.setCookie(cookie("c", "3", "other.com"));
    // Same name, domain and path replace the kept cookie, so the count stays at three.
    store.setCookie(cookie("a", "replaced", ".maker.com"));
    ASSERT_EQ(store.cookies().size(), 3u);

    const auto sent = store.cookiesForUrl(url("http://www.maker.com/platform/x"));
    ASSERT_EQ(sent.size(), 2u);
    // Both match: "b" at /platform and "a" at the root. The longer path is listed first, and the
    // header gives the replaced value of "a".
    EXPECT_EQ(sent[0].name(), "b");  // longer path first
    EXPECT_EQ(CookieStore::cookieHeader(sent), "b=2; a=replaced");
    // No cookie matches badmaker.com, and an empty list yields no header value at all rather than
    // an empty string.
    EXPECT_FALSE(CookieStore::cookieHeader(store.cookiesForUrl(url("http://badmaker.com/"))));

    // An expired cookie of the same identity removes the kept one.
    store.setCookie(*Cookie::create("c", "3", "other.com", "/", Cookie::wallNow() - 10));
    // Setting an expired copy of "c" leaves neither it nor the old "c", so three becomes two.
    EXPECT_EQ(store.cookies().size(), 2u);

    // Deletion finds the cookie by name, domain and path; the empty value does not matter.
    store.deleteCookie(cookie("b", "", ".maker.com", "/platform"));
    EXPECT_EQ(store.cookies().size(), 1u);
    store.clear();
    EXPECT_TRUE(store.cookies().empty());
}

TEST(CookieStore, KeepsFiftyCookiesPerSiteDroppingTheLeastRecentlyUsed) {
    CookieStore store;
    // Host-only and domain cookies of one site count together.
    store.setCookie(cookie("kept", "1", "a.maker.com", "/kept"));
    // Together with "kept", this makes fifty cookies for maker.com: host-only and domain cookies
    // share one count.
    for (int i = 0; i < 49; ++i) store.setCookie(cookie(("c" + std::to_string(i)).c_str(), "v", ".maker.com", "/c"));
    store.setCookie(cookie("other", "1", "other.com"));
    // Sending "kept" makes it recent; "c0" is now the least recently used.
    ASSERT_EQ(store.cookiesForUrl(url("http://a.maker.com/kept")).size(), 1u);
    // This is the fifty-first maker.com cookie, so the least recently used one, "c0", is dropped.
    // The total is 50 maker.com cookies plus "other", 51; "other.com" counts on its own.
    store.setCookie(cookie("c49", "v", "www.maker.com"));

    const auto all = store.cookies();
    EXPECT_EQ(all.size(), 51u);
    const auto has = [&](const std::string& name) {
        return std::any_of(all.begin(), all.end(), [&](const Cookie& c) { return c.name() == name; });
    };
    EXPECT_TRUE(has("kept"));
    EXPECT_TRUE(has("other"));
    EXPECT_TRUE(has("c49"));
    EXPECT_FALSE(has("c0"));
    EXPECT_TRUE(has("c1"));
    // Replacing a cookie adds none.
    store.setCookie(cookie("c49", "w", "www.maker.com"));
    // Replacing c49 changes its value without counting as a new cookie.
    EXPECT_EQ(store.cookies().size(), 51u);
}

TEST(CookieStore, KeepsThreeThousandCookiesInAll) {
    CookieStore store;
    const auto fill = [&](int site) {
        const std::string domain = "site" + std::to_string(site) + ".com";
        for (int i = 0; i < 50; ++i) store.setCookie(cookie(("c" + std::to_string(i)).c_str(), "v", domain.c_str()));
    };
    for (int site = 0; site < 60; ++site) fill(site);
    // Sixty sites of fifty cookies make 3,000, which this expects to equal kMaxCookies, so nothing
    // has been dropped yet.
    ASSERT_EQ(store.cookies().size(), CookieStore::kMaxCookies);
    // The first site was the least recently used until now.
    EXPECT_EQ(store.cookiesForUrl(url("http://site0.com/")).size(), 50u);
    // Reading site0 made it recent, so site1 is now the oldest. Fifty more cookies from site60
    // push out exactly site1's fifty.
    fill(60);
    EXPECT_EQ(store.cookies().size(), CookieStore::kMaxCookies);
    EXPECT_EQ(store.cookiesForUrl(url("http://site0.com/")).size(), 50u);
    EXPECT_TRUE(store.cookiesForUrl(url("http://site1.com/")).empty());
    EXPECT_EQ(store.cookiesForUrl(url("http://site60.com/")).size(), 50u);
}
