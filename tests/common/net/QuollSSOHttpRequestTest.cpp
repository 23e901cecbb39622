/*
 * Tests the single-sign-on request, which trades the store SDK's signed-in session for a service
 * ticket in two POSTs to the ticket service that the fixture points at the program's loopback
 * server. The first POST sends the billing session, device, account and game ids as a form; a 201
 * reply sets a billing session cookie and names a location, and posting the store's service URL
 * there returns the ticket as plain text. Listener records what the delegate hears, while the
 * fixture installs an SDK account per test and afterwards empties the shared session and cookie
 * store. The tests cover success, refusals, redirects, locations off the service, and running
 * without an account or a delegate.
 */
#include "common/net/QuollSSOHttpRequest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "common/session/CurrentSession.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/net/CookieStore.h"
#include "tests/common/net/OperatorHostsFixture.h"
#include "tests/support/LoopbackServer.h"

using testsupport::LoopbackServer;
using testsupport::ReceivedRequest;
using testsupport::ScriptedReply;

namespace {

// The store-and-pay SDK as its set-up leaves it, with this account signed in (or nobody).
void signInToSdk(std::optional<QuollSSOHttpRequest::SdkAccount> account =
                     QuollSSOHttpRequest::SdkAccount{"sdk-session", "device-1", "42", "36"}) {
    // The request asks this source for the account; returning nullopt means nobody is signed in.
    QuollSSOHttpRequest::setSdkAccountSource([account] { return account; });
}

class Listener : public QuollSSOHttpRequestDelegate {
public:
    int calls = 0;
    std::optional<std::string> ticket;
    std::optional<core::Error> error;
    // Counted, so tests can check the delegate heard exactly once or not at all.
    void QuollSSOCallback(const std::optional<std::string>& t, const std::optional<core::Error>& e) override {
        ++calls;
        ticket = t;
        error = e;
    }
};

// A 201 that sets the billing session cookie and, unless the location is empty, names the
// ticket-granting address.
ScriptedReply granted(const std::string& location) {
    auto reply = ScriptedReply{}.withStatus(201).withHeader("Set-Cookie", "bsid=B-77; Path=/");
    if (!location.empty()) reply.withHeader("location", location);
    return reply;
}

}  // namespace

// The ticket service is the program's loopback server. Each test leaves the SDK without an account, and
// the shared session and the cookie store without the billing session its answers set.
class QuollSSOHttpRequestTest : public testsupport::OperatorHostsTest {
protected:
    void SetUp() override {
        OperatorHostsTest::SetUp();
        // Each test starts signed in with the default account and may replace it afterwards.
        signInToSdk();
    }
    // Runs even after a failed assertion, so the next test inherits no account source, billing
    // session or cookies.
    void TearDown() override {
        QuollSSOHttpRequest::setSdkAccountSource(nullptr);
        CurrentSession::sharedSession().clear();
        net::CookieStore::shared().clear();
    }

    // Starts a request and runs the loop until the delegate heard of it, or for a moment when it
    // is not meant to hear anything.
    void run(const std::shared_ptr<Listener>& listener, bool expectCall = true) {
        // The request is a local that is dropped when run returns; the loop runs before that.
        auto request = HttpClientBase::create<QuollSSOHttpRequest>();
        request->setDelegate(listener);
        request->GetQuollSSOInfo();
        // After the first call the loop runs a little longer so a second call would be counted;
        // with no call expected it runs half a second to give one the chance to appear.
        if (expectCall) core::RunLoop::main().runUntil([&] { return listener->calls > 0; }, 5.0);
        core::RunLoop::main().runFor(expectCall ? 0.1 : 0.5);
    }

    // Runs a request and checks that the delegate heard once: the ticket, or no ticket and a
    // request error of that code.
    void expectOutcome(const std::optional<std::string>& ticket, int code) {
        auto listener = std::make_shared<Listener>();
        run(listener);
        EXPECT_EQ(listener->calls, 1);
        EXPECT_EQ(listener->ticket, ticket);
        if (!ticket) {
            ASSERT_TRUE(listener->error);
            EXPECT_EQ(listener->error->domain, "quoll_2000");
            EXPECT_EQ(listener->error->code, code);
        }
    }
};

TEST_F(QuollSSOHttpRequestTest, TradesTheSdkSessionForAServiceTicket) {
    // Set by the second step's handler, which checks whether the session was archived to disk
    // before the ticket was asked for.
    std::atomic<bool> archivedFirst = false;
    server.route("POST", "/v1/tickets", granted(server.url("/v1/tickets/TGT-1")));
    server.route("POST", "/v1/tickets/TGT-1", [&](const ReceivedRequest&) {
        archivedFirst = std::filesystem::exists(core::Sandbox::caches() / "local.dat");
        return ScriptedReply{}.withBody("ST-9-abc");
    });
    // An empty account id is still sent, as aid with an empty value.
    signInToSdk(QuollSSOHttpRequest::SdkAccount{"sdk-session", "device-1", "", "36"});
    auto listener = std::make_shared<Listener>();
    run(listener);

    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(listener->ticket, "ST-9-abc");
    EXPECT_FALSE(listener->error);
    const auto first = server.requestsFor("/v1/tickets");
    ASSERT_EQ(first.size(), 1u);
    // With no stored billing session, the SDK session is sent as bSessionId.
    EXPECT_EQ(first[0].body, "bSessionId=sdk-session&uuid=device-1&aid=&gameId=36");
    const auto second = server.requestsFor("/v1/tickets/TGT-1");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].method, "POST");
    // The service value is the percent-encoded store base from the fixture's settings followed by
    // a fixed path.
    EXPECT_EQ(second[0].body, "service=https%3A%2F%2Fstore.vorndal.example%2Fsite%2Fssousername%2Fbbs");
    // The billing session was kept and archived before the ticket was asked for.
    EXPECT_EQ(CurrentSession::sharedSession().BillingSessionID, "B-77");
    EXPECT_TRUE(archivedFirst);
}

TEST_F(QuollSSOHttpRequestTest, SendsTheStoredBillingSessionWhenThereIsOne) {
    // A stored billing session replaces the SDK's; the 500 then ends the exchange after the first
    // request.
    CurrentSession::sharedSession().BillingSessionID = "B-stored";
    server.route("POST", "/v1/tickets", ScriptedReply{}.withStatus(500));
    run(std::make_shared<Listener>());
    const auto first = server.requestsFor("/v1/tickets");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0].body.starts_with("bSessionId=B-stored&"));
}

TEST_F(QuollSSOHttpRequestTest, DoesNothingWhileNobodyIsSignedInToTheSdk) {
    // Before the SDK's set-up, and after it with nobody signed in.
    for (const bool setUp : {false, true}) {
        if (setUp) {
            signInToSdk(std::nullopt);
        } else {
            QuollSSOHttpRequest::setSdkAccountSource(nullptr);
        }
        auto listener = std::make_shared<Listener>();
        run(listener, false);
        EXPECT_EQ(listener->calls, 0);
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(QuollSSOHttpRequestTest, FollowsOnlyAddressesOnTheTicketServiceItself) {
    LoopbackServer elsewhere;
    // A second server catches any request a location pointing away from the ticket service would
    // cause.
    elsewhere.route("*", "/steal", ScriptedReply{}.withBody("ST-stolen"));
    server.route("POST", "/v1/tickets/TGT-2", ScriptedReply{}.withBody("ST-relative"));
    struct Case {
        std::string location;
        std::optional<std::string> ticket;
    } cases[] = {
        {"/v1/tickets/TGT-2", "ST-relative"},
        {elsewhere.url("/steal"), std::nullopt},
        {"https://127.0.0.1:" + std::to_string(server.port()) + "/v1/tickets/TGT-2", std::nullopt},
        {"", std::nullopt},
    };
    // A relative location is resolved against the ticket service and followed; another server, the
    // same host and port under https, or no location at all ends with an error carrying the first
    // reply's status, 201.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        // Cleared before each case, so the billing session checked afterwards must come from this
        // case's reply.
        CurrentSession::sharedSession().BillingSessionID.clear();
        server.route("POST", "/v1/tickets", granted(c.location));
        expectOutcome(c.ticket, 201);
        // The cookie is kept whatever becomes of the address.
        EXPECT_EQ(CurrentSession::sharedSession().BillingSessionID, "B-77");
    }
    EXPECT_EQ(elsewhere.requestCount(), 0u);
}

TEST_F(QuollSSOHttpRequestTest, RefusalsOfEitherStepReachTheDelegateAsErrors) {
    server.route("POST", "/v1/tickets/TGT-3", ScriptedReply{}.withStatus(404).withBody("no ticket"));
    struct Case {
        std::string name;
        ScriptedReply reply;
        int code;  // 0: the delegate is not told
    } cases[] = {
        {"serverError", ScriptedReply{}.withStatus(500), 500},
        {"envelope", ScriptedReply{}.withBody(R"({"code":9})").withContentType("application/json"), 9},
        {"secondStep", granted(server.url("/v1/tickets/TGT-3")), 404},
        {"plainSuccess", ScriptedReply{}.withBody(R"({"code":0})").withContentType("application/json"), 0},
    };
    // A non-2xx first reply gives its status, a JSON envelope with a nonzero code gives that code,
    // a refused second step gives its status, and a JSON reply with code 0 ends quietly with no
    // delegate call.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("POST", "/v1/tickets", c.reply);
        auto listener = std::make_shared<Listener>();
        run(listener, c.code != 0);
        if (c.code == 0) {
            EXPECT_EQ(listener->calls, 0);
            continue;
        }
        EXPECT_EQ(listener->calls, 1);
        EXPECT_FALSE(listener->ticket);
        ASSERT_TRUE(listener->error);
        EXPECT_EQ(listener->error->code, c.code);
    }
    // Only the secondStep case reached the ticket-granting address.
    EXPECT_EQ(server.requestsFor("/v1/tickets/TGT-3").size(), 1u);
}

TEST_F(QuollSSOHttpRequestTest, FollowsRedirectsOnlyWithinTheTicketService) {
    LoopbackServer elsewhere;
    elsewhere.route("*", "/steal", ScriptedReply{}.withBody("ST-stolen"));
    // Same host and port as the ticket service but https, so only the scheme differs.
    const std::string otherScheme = "https://127.0.0.1:" + std::to_string(server.port());
    server.route("POST", "/v1/moved", granted("/v1/tickets/TGT-4"));
    server.route("GET", "/v1/st", ScriptedReply{}.withBody("ST-redirected"));
    struct Case {
        std::string name;
        ScriptedReply first;   // the ticket service's answer to the first request
        ScriptedReply second;  // the ticket-granting address's answer
        std::optional<std::string> ticket;
        int code;  // the error when there is no ticket
    } cases[] = {
        {"firstStepMoved", ScriptedReply{}.withStatus(307).withHeader("Location", "/v1/moved"),
         ScriptedReply{}.withBody("ST-4"), "ST-4", 0},
        {"secondStepMoved", granted("/v1/tickets/TGT-4"),
         ScriptedReply{}.withStatus(303).withHeader("Location", server.url("/v1/st")), "ST-redirected", 0},
        {"firstStepAway", ScriptedReply{}.withStatus(302).withHeader("Location", elsewhere.url("/steal")),
         ScriptedReply{}, std::nullopt, 302},
        {"secondStepAway", granted("/v1/tickets/TGT-4"),
         ScriptedReply{}.withStatus(302).withHeader("Location", elsewhere.url("/steal")), std::nullopt, 302},
        {"secondStepOtherScheme", granted("/v1/tickets/TGT-4"),
         ScriptedReply{}.withStatus(302).withHeader("Location", otherScheme + "/v1/st"), std::nullopt, 302},
    };
    // Redirects within the service are followed at either step: the 307 keeps the POST, so
    // /v1/moved is posted to, while the 303 turns the next request into a GET of /v1/st. A
    // redirect to another server or scheme ends the exchange with its own status, 302.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("POST", "/v1/tickets", c.first);
        server.route("POST", "/v1/tickets/TGT-4", c.second);
        expectOutcome(c.ticket, c.code);
    }
    EXPECT_EQ(elsewhere.requestCount(), 0u);
}

TEST_F(QuollSSOHttpRequestTest, ATransferFailureReachesTheDelegateAndNoDelegateIsFine) {
    // Made only shared, so that no request can be made that would silently do nothing.
    EXPECT_FALSE((std::is_default_constructible_v<QuollSSOHttpRequest>));

    // droppingAfter cuts the reply short, a transfer failure whose error comes from outside
    // quoll_2000.
    server.route("POST", "/v1/tickets", ScriptedReply{}.withStatus(201).withBody("0123456789").droppingAfter(2));
    auto listener = std::make_shared<Listener>();
    run(listener);
    EXPECT_EQ(listener->calls, 1);
    ASSERT_TRUE(listener->error);
    EXPECT_NE(listener->error->domain, "quoll_2000");

    server.route("POST", "/v1/tickets", granted(server.url("/v1/tickets/TGT-1")));
    server.route("POST", "/v1/tickets/TGT-1", ScriptedReply{}.withBody("ST-1"));
    // With no delegate set and the caller's owner dropped at once, the request still runs on to
    // its second step.
    auto request = HttpClientBase::create<QuollSSOHttpRequest>();
    request->GetQuollSSOInfo();
    request.reset();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return server.requestsFor("/v1/tickets/TGT-1").size() == 1; }, 5.0));
    // A moment more lets the ticket arrive with no delegate to tell.
    core::RunLoop::main().runFor(0.1);
}
