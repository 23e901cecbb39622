/*
 * Tests URL parsing helpers, whole-label domain matching and which cookies and bridge objects a
 * QuollWebView gives a page, judged by its host. The fixture's load starts a page and runs the
 * main run loop until loading stops on that URL. cookieHeader then reads the Cookie header of the
 * first request the loopback server logged for a path. Session fields are written to the shared
 * CurrentSession before load, and WebTest's TearDown clears the session and the cookie store, so
 * each test starts from empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/session/CurrentSession.h"
#include "platform/net/CookieStore.h"
#include "shell/web/QuollWebView.h"
#include "shell/web/WebDomainPolicy.h"
#include "shell/web/WebURLParseUtil.h"
#include "tests/shell/web/WebTestFixture.h"

namespace {

using testsupport::html;

TEST(WebURLParseUtilTest, DomainNameIsTheAddressUpToItsHost) {
    // Both sides are optional so that a null address can be checked to come back null. The cases
    // expect port, path and query to be dropped with case and userinfo kept, and a string with no
    // scheme to come back whole.
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases = {
        {"https://a.vorndal.example:8080/x/y?z=1", "https://a.vorndal.example"},
        {"HTTP://API.Vorndal.example/Index.html", "HTTP://API.Vorndal.example"},
        {"http://user@host.example/p", "http://user@host.example"},
        {"mobile/index.html", "mobile/index.html"},
        {"", ""},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [address, domain] : cases) EXPECT_EQ(WebURLParseUtil::GetUrlDomainName(address), domain);
}

// "Name" and "name" both occur, and the earlier one wins whatever its case. Its value comes back
// still percent-encoded.
TEST(WebURLParseUtilTest, ParamIsTheFirstMatchOfItsNameInAnyCase) {
    const std::string url = "http://a.example/p?id=7&Name=%E5%BC%A0&empty=&name=second";
    EXPECT_EQ(WebURLParseUtil::getParam("id", url), "7");
    EXPECT_EQ(WebURLParseUtil::getParam("name", url), "%E5%BC%A0");
    EXPECT_EQ(WebURLParseUtil::getParam("empty", url), "");
    EXPECT_EQ(WebURLParseUtil::getParam("missing", url), "");
    // "i" is only a prefix of "id", so it matches nothing: a name must match in full.
    EXPECT_EQ(WebURLParseUtil::getParam("i", url), "");
    // A name is never read as a pattern.
    EXPECT_EQ(WebURLParseUtil::getParam("a.b", "x?a.b=1&axb=2"), "1");
    EXPECT_EQ(WebURLParseUtil::getParam("a.b", "x?axb=2"), "");
    // A regex metacharacter as a name must not throw or misparse.
    EXPECT_EQ(WebURLParseUtil::getParam("(", "x?(=1"), "1");
}

TEST(WebDomainPolicyTest, DomainsMatchByWholeLabels) {
    struct Case {
        const char* host;
        const char* domain;
        bool matches;
    };
    // A host matches only if it equals the domain or ends with "." plus the domain, ignoring case;
    // an empty host or domain never matches.
    const std::vector<Case> cases = {
        {"vorndal.example", "vorndal.example", true},   {"a.b.vorndal.example", "vorndal.example", true},
        {"API.Vorndal.Example", "vorndal.example", true}, {"evilvorndal.example", "vorndal.example", false},
        {"vorndal.example.evil.example", "vorndal.example", false}, {"example", "vorndal.example", false},
        {"", "vorndal.example", false},                 {"vorndal.example", "", false},
    };
    // Streaming the host labels which case failed.
    for (const auto& c : cases) EXPECT_EQ(WebDomainPolicy::domainMatches(c.host, c.domain), c.matches) << c.host;
}

class QuollWebViewTest : public testsupport::WebTest {
protected:
    // An ASSERT failure here returns only from this helper, not from the test, so later
    // expectations still run and report.
    void load(const std::string& url) {
        view->loadPage(url);
        ASSERT_TRUE(waitFor([&] { return !view->isLoading() && view->request().URL == url; }));
    }
    // at(0) throws if the server logged no request for the path; a nullopt result means a request
    // arrived with no Cookie header.
    std::optional<std::string> cookieHeader(const std::string& path) {
        return server.requestsFor(path).at(0).header("Cookie");
    }

    std::shared_ptr<QuollWebView> view = std::make_shared<QuollWebView>(ui::Rect(0, 0, 320, 480));
};

TEST_F(QuollWebViewTest, TrustedPagesGetTheSessionCookiesAndTheBridge) {
    auto& session = CurrentSession::sharedSession();
    session.AUTHKEY = "ak1";
    session.JSESSIONID = "js1";
    session.OPID = "op1";
    session.phone = "13800000000";
    server.route("GET", "/page.html", html("<script>var vorndal = PerchNookInterface.getVorndal() + ' ' +"
                                           " OnlineShopInterface.getVorndal();</script>"));
    load(server.url("/page.html"));
    // The expected header fixes both the set of cookies and their order.
    EXPECT_EQ(cookieHeader("/page.html"), "nAppId=37; CTID=05DE6690459F5D30CF7D290455061165; AUTHKEY=ak1; OPID=op1; "
                                          "JSESSIONID=js1");
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("vorndal"), "ios_vornDal ios_vornDal");
    // Every stored cookie must be scoped to the loopback host, path "/", and must end with the
    // session.
    for (const auto& cookie : net::CookieStore::shared().cookies()) {
        EXPECT_EQ(cookie.domain(), "127.0.0.1");
        EXPECT_EQ(cookie.path(), "/");
        EXPECT_TRUE(cookie.isSessionOnly());
    }
}

// A cleared session, with no field set, still gets all five cookies, the session ones with empty
// values.
TEST_F(QuollWebViewTest, AFreshSessionCountsAsSignedInWithEmptyValues) {
    server.route("GET", "/page.html", html("<title>p</title>"));
    load(server.url("/page.html"));
    EXPECT_EQ(cookieHeader("/page.html"),
              "nAppId=37; CTID=05DE6690459F5D30CF7D290455061165; AUTHKEY=; OPID=; JSESSIONID=");
}

TEST_F(QuollWebViewTest, WithoutASessionOnlyTheAppIdIsSet) {
    // Only the phone is removed, and that alone drops the session cookies.
    CurrentSession::sharedSession().phone.reset();
    server.route("GET", "/page.html", html("<title>p</title>"));
    load(server.url("/page.html"));
    EXPECT_EQ(cookieHeader("/page.html"), "nAppId=37");
}

TEST_F(QuollWebViewTest, PagesOutsideTheMakersDomainGetNoCookiesAndNoBridge) {
    server.route("GET", "/page.html", html("<script>var bridge = typeof window.PerchNookInterface;</script>"));
    // foreignURL reaches the same server under "localhost", which is outside the maker's domain.
    load(foreignURL("/page.html"));
    EXPECT_EQ(cookieHeader("/page.html"), std::nullopt);
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("bridge"), "undefined");
    EXPECT_TRUE(net::CookieStore::shared().cookies().empty());

    // Hosts that merely contain the domain get nothing either; without an address the operator
    // platform's host gets the cookie.
    view->setCookieName("AUTHKEY", "k", "http://127.0.0.1.evil.example/x");
    view->setCookieName("AUTHKEY", "k", "http://evil.example/?127.0.0.1");
    EXPECT_TRUE(net::CookieStore::shared().cookies().empty());
    // With no address the cookie goes to the host of the operator platform's baseURL, which is
    // plain http here, so it is not Secure.
    view->setCookieName("nAppId", "37", std::nullopt);
    ASSERT_EQ(net::CookieStore::shared().cookies().size(), 1u);
    EXPECT_EQ(net::CookieStore::shared().cookies()[0].domain(), "127.0.0.1");
    EXPECT_FALSE(net::CookieStore::shared().cookies()[0].isSecure());
    // An https page's cookies are Secure.
    view->setCookieName("AUTHKEY", "k", "https://127.0.0.1/x");
    const auto cookies = net::CookieStore::shared().cookies();
    ASSERT_EQ(cookies.size(), 2u);
    // The store's order is not relied on: whichever entry is AUTHKEY must be Secure.
    EXPECT_TRUE(cookies[0].name() == "AUTHKEY" ? cookies[0].isSecure() : cookies[1].isSecure());
}

}  // namespace
