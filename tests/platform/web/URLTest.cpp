/*
 * Tests for web::URL, where resolve joins a reference onto a base URL and parse splits an absolute
 * URL into its parts. The cases show that the host is lowercased, leading and trailing spaces are
 * trimmed, non-ASCII characters and spaces are percent-encoded, and references with their own
 * scheme come back unchanged.
 */
#include <gtest/gtest.h>

#include "platform/web/URL.h"

namespace {

TEST(URLTest, ResolvesReferencesAsBrowsersDo) {
    // The base has an uppercase host, a query and a fragment, so each case shows what the
    // reference keeps: "#frag" keeps the query, while "?y=2" replaces it.
    const std::string base = "http://Example.com/a/b/page.html?x=1#top";
    const struct {
        const char* reference;
        const char* expected;
    } cases[] = {
        {"other.html", "http://example.com/a/b/other.html"},
        {"../up.html?q=2", "http://example.com/a/up.html?q=2"},
        {"/root", "http://example.com/root"},
        {"//cdn.example.org/s.js", "http://cdn.example.org/s.js"},
        {"#frag", "http://example.com/a/b/page.html?x=1#frag"},
        {"?y=2", "http://example.com/a/b/page.html?y=2"},
        {"  https://other.org  ", "https://other.org/"},
        {"search?q=中 文", "http://example.com/a/b/search?q=%E4%B8%AD%20%E6%96%87"},
        {"easy-js:PerchNookInterface:share%3A%3A:s%3Aa%253Ab", "easy-js:PerchNookInterface:share%3A%3A:s%3Aa%253Ab"},
        {"about:blank", "about:blank"},
    };
    // Streaming the reference into the failure message lets a failing row name itself.
    for (const auto& c : cases) EXPECT_EQ(web::URL::resolve(base, c.reference), c.expected) << c.reference;
}

// The result is empty when the base is opaque, such as about:blank, or empty, while a file: base
// is hierarchical and resolves.
TEST(URLTest, RelativeReferenceNeedsAHierarchicalBase) {
    EXPECT_EQ(web::URL::resolve("about:blank", "page.html"), "");
    EXPECT_EQ(web::URL::resolve("", "page.html"), "");
    EXPECT_EQ(web::URL::resolve("file:///srv/pages/index.html", "next.html"), "file:///srv/pages/next.html");
}

TEST(URLTest, SplitsParts) {
    const auto url = web::URL::parse("https://user@Host.example.com:8443/p/q?a=b#c");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "https");
    EXPECT_EQ(url->host, "host.example.com");
    EXPECT_EQ(url->port, "8443");
    EXPECT_EQ(url->path, "/p/q");
    EXPECT_EQ(url->query, "a=b");
    EXPECT_EQ(url->fragment, "c");
    // Only "#c" is dropped, and the user and port stay.
    EXPECT_EQ(url->withoutFragment(), "https://user@host.example.com:8443/p/q?a=b");
    EXPECT_FALSE(web::URL::parse("no-scheme/path"));
}

}  // namespace
