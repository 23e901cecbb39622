/*
 * Pins down Url parsing, reference resolution and the percent-escaping helpers by example. Parsing
 * lower-cases scheme and host and fills in a default port and path, while text() returns the input
 * as written. Bad input gives an empty result, never a partial Url. The escaping tests check the
 * three Escaping rules byte by byte, also around the lengths where the output crosses buffer
 * sizes. Unescaping answers nothing when a percent sign lacks two hex digits.
 */
#include "platform/net/Url.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

using net::Escaping;
using net::Url;

TEST(Url, ReadsItsParts) {
    // Mixed case in scheme and host checks that the accessors normalise while text() keeps the
    // original spelling.
    const auto url = Url::parse("HTTP://Example.COM:8080/a/b.json?x=1&y=2#top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "http");
    EXPECT_EQ(url->host(), "example.com");
    EXPECT_EQ(url->port(), 8080);
    EXPECT_EQ(url->path(), "/a/b.json");
    EXPECT_EQ(url->query(), "x=1&y=2");
    EXPECT_EQ(url->fragment(), "top");
    EXPECT_EQ(url->lastPathComponent(), "b.json");
    EXPECT_EQ(url->text(), "HTTP://Example.COM:8080/a/b.json?x=1&y=2#top");

    // A user part, a bracketed IPv6 host and no port or path: host drops the brackets, the https
    // default of 443 is filled in, the path becomes "/", and query() is absent rather than an
    // empty string.
    const auto bare = Url::parse("https://user@[::1]");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->host(), "::1");
    EXPECT_EQ(bare->port(), 443);
    EXPECT_EQ(bare->path(), "/");
    EXPECT_FALSE(bare->query());
}

TEST(Url, RefusesWhatIsNoUsableUrl) {
    // Each text fails for its own reason: empty, no scheme, one slash, no host, a port above
    // 65535, a letter in the port, a space, raw non-ASCII bytes, a raw newline, a scheme starting
    // with a digit, and hosts with an empty label.
    for (const char* text : {"", "example.com/a", "http:/x", "http://", "http://host:99999/", "http://host:8a/",
                             "http://host/a b", "http://host/\xE4\xB8\xAD", "http://host/\n", "1http://host/",
                             "http://.example.com/", "http://a..b/", "http://./"}) {
        EXPECT_FALSE(Url::parse(text)) << text;
    }
}

TEST(Url, ResolvesReferencesAsBrowsersDo) {
    const auto base = Url::parse("http://h.com/a/b/c?q=1");
    ASSERT_TRUE(base);
    // The base path ends in c with a query. A relative name replaces c, ".." climbs from /a/b/ to
    // /a/, a scheme-relative reference keeps http, and a query-only reference keeps the whole path
    // but swaps the query.
    const std::pair<const char*, const char*> cases[] = {
        {"https://o.com/x", "https://o.com/x"},
        {"//o.com/y", "http://o.com/y"},
        {"/root?z", "http://h.com/root?z"},
        {"d", "http://h.com/a/b/d"},
        {"../d", "http://h.com/a/d"},
        {"./", "http://h.com/a/b/"},
        {"?n=2", "http://h.com/a/b/c?n=2"},
    };
    for (const auto& [reference, expected] : cases) {
        const auto resolved = base->resolve(reference);
        ASSERT_TRUE(resolved) << reference;
        EXPECT_EQ(resolved->text(), expected) << reference;
    }
}

TEST(Url, PercentEscapingFollowsTheChosenRule) {
    const std::string text = "a-_.~ &=+/?中";
    // strict escapes ~ as %7E and unreserved keeps it; urlText also keeps & = + / ?. All three
    // escape the space and escape each of the three UTF-8 bytes of the non-ASCII character on its
    // own.
    EXPECT_EQ(net::percentEscape(text, Escaping::strict), "a-_.%7E%20%26%3D%2B%2F%3F%E4%B8%AD");
    EXPECT_EQ(net::percentEscape(text, Escaping::unreserved), "a-_.~%20%26%3D%2B%2F%3F%E4%B8%AD");
    EXPECT_EQ(net::percentEscape(text, Escaping::urlText), "a-_.~%20&=+/?%E4%B8%AD");
    // Even urlText escapes % itself and #, [ and ], so a literal percent sign can never be read
    // back as the start of an escape.
    EXPECT_EQ(net::percentEscape("100%#[]", Escaping::urlText), "100%25%23%5B%5D");
}

// Every byte under every rule: exactly the listed bytes stay, each other byte becomes "%" and two
// upper-case hex digits, also inside and at both ends of long runs of kept bytes.
TEST(Url, PercentEscapingKeepsExactlyTheRulesBytes) {
    // The bytes every rule keeps: hyphen, dot, digits, both cases of letters and underscore, 65 in
    // all.
    const std::string plain = "-.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    const struct {
        Escaping rule;
        std::string kept;
    } cases[] = {
        {Escaping::strict, plain},
        {Escaping::unreserved, plain + "~"},
        {Escaping::urlText, plain + "!$&'()*+,/:;=?@~"},
    };
    // Escapes use upper-case digits, so byte 58 must come out as %3A, never %3a.
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const auto& [rule, kept] : cases) {
        std::string keptFound;
        for (int byte = 0; byte < 256; ++byte) {
            const std::string text(1, static_cast<char>(byte));
            const std::string escaped = net::percentEscape(text, rule);
            // A byte counts as kept exactly when escaping leaves it unchanged. Every other byte
            // must become % plus its value in hex; byte 200, for example, gives %C8.
            if (escaped == text) {
                keptFound += text;
            } else {
                EXPECT_EQ(escaped, std::string({'%', kHex[byte >> 4], kHex[byte & 0xF]})) << byte;
            }
            // The byte between runs of eight, at either end of one, and inside one.
            const std::string run = "abcdefgh";
            // Escaping a longer text must equal escaping its parts joined, with the byte between
            // runs, at both ends, or at offset 5 inside a longer run.
            EXPECT_EQ(net::percentEscape(run + text + run, rule), run + escaped + run) << byte;
            EXPECT_EQ(net::percentEscape(text + run + text, rule), escaped + run + escaped) << byte;
            EXPECT_EQ(net::percentEscape("abcde" + text + run + run, rule), "abcde" + escaped + run + run) << byte;
        }
        // Both sides are sorted, so the order of the kept list does not matter and any byte kept
        // or escaped wrongly shows in the difference.
        std::sort(keptFound.begin(), keptFound.end());
        std::string keptSorted = kept;
        std::sort(keptSorted.begin(), keptSorted.end());
        EXPECT_EQ(keptFound, keptSorted) << static_cast<int>(rule);
    }
}

TEST(Url, PercentEscapingTakesTextsOfAnyLengthWhole) {
    // Short texts are escaped through a small buffer, longer ones through one of their own.
    for (const std::size_t length : {0, 1, 85, 86, 4000}) {
        std::string escaped;
        for (std::size_t i = 0; i < length; ++i) escaped += "%26";
        EXPECT_EQ(net::percentEscape(std::string(length, '&'), Escaping::strict), escaped) << length;
        // appendPercentEscaped must add after the existing prefix and leave "k=" untouched.
        std::string appended = "k=";
        net::appendPercentEscaped(appended, std::string(length, '&'), Escaping::strict);
        EXPECT_EQ(appended, "k=" + escaped) << length;
    }
}

TEST(Url, PercentUnescapingGivesTheBytesOrNothing) {
    // Hex digits are read in either case (%b8 works), + stays + rather than becoming a space, and
    // the three decoded bytes rebuild the UTF-8 character.
    EXPECT_EQ(net::percentUnescape("a%20b+%E4%b8%AD"), "a b+中");
    // A cut-off escape and non-hex digits both give no result, never a partly decoded string.
    EXPECT_FALSE(net::percentUnescape("bad%2"));
    EXPECT_FALSE(net::percentUnescape("bad%zz"));
}
