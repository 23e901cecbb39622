// The services tab's SIM-change flow on the stand-ins, as the tab and its pages drive it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "tests/tools/standins/StandinsFixture.h"

namespace {

// Fixture that keeps one session cookie across requests. The cookie stays empty until signIn, so
// the helpers first ask as a signed-out caller.
class BusinessRoutesTest : public standinstest::StandinsFixture {
protected:
    // An empty session sends no Cookie header at all, rather than an empty one.
    httplib::Headers withSession() const { return session.empty() ? httplib::Headers{} : httplib::Headers{{"Cookie", session}}; }

    void signIn() {
        session = operatorSession();
        ASSERT_FALSE(session.empty());
    }
    // Answers a null Value when no reply arrives, and value_or gives the same when the body does
    // not parse as JSON.
    core::Value simQuery() {
        httplib::Client http(server->origin());
        const auto reply = http.Get("/platform/card/user/query/byphone", withSession());
        return reply ? core::parseJson(reply->body).value_or(core::Value()) : core::Value();
    }
    core::Value apply() {
        httplib::Client http(server->origin());
        // The apply POST carries an empty form body, so only the session cookie says who is
        // applying.
        const auto reply = http.Post("/platform/card/user/sim/apply", withSession(), "", "application/x-www-form-urlencoded");
        return reply ? core::parseJson(reply->body).value_or(core::Value()) : core::Value();
    }

    std::string session;
};

}  // namespace

TEST_F(BusinessRoutesTest, ASimChangeOnceAppliedForIsUnderWayWithItsOrder) {
    // Signed out, both the query and the apply answer code 1013. The default of 0 makes a reply
    // without a code fail these checks.
    EXPECT_EQ(simQuery().value("code", 0), 1013);
    EXPECT_EQ(apply().value("code", 0), 1013);
    signIn();
    EXPECT_EQ(simQuery()["value"], (core::Value{{"isAllow", true}, {"orderId", ""}}));

    const core::Value applied = apply();
    // Defaults to -1 so a reply without a code cannot pass as success. dump prints the whole reply
    // when the check fails.
    ASSERT_EQ(applied.value("code", -1), 0) << applied.dump();
    const std::string order = applied["value"].value("orderId", "");
    EXPECT_FALSE(order.empty());
    // Once applied, a further change is disallowed, and the query reports the same order id that
    // the apply returned.
    EXPECT_EQ(simQuery()["value"], (core::Value{{"isAllow", false}, {"orderId", order}}));
    // One change at a time.
    EXPECT_EQ(apply()["value"].value("orderId", ""), order);
}

TEST_F(BusinessRoutesTest, ThePagesOfTheFlowShowTheOrderNumberAsText) {
    httplib::Client http(server->origin());
    const auto newRequest = http.Get("/mobile/sim_re_1.html");
    ASSERT_TRUE(newRequest);
    EXPECT_NE(newRequest->body.find("/platform/card/user/sim/apply"), std::string::npos);

    const auto underWay = http.Get("/mobile/sim_re_back.html?orderNo=%3Cb%3ESIM1%26x%3C%2Fb%3E&personal=1");
    ASSERT_TRUE(underWay);
    EXPECT_EQ(underWay->status, 200);
    EXPECT_NE(underWay->body.find("您的补换卡订单 &lt;b&gt;SIM1&amp;x&lt;/b&gt; 正在处理中"), std::string::npos);
    EXPECT_EQ(underWay->body.find("<b>"), std::string::npos);

    const auto invoice = http.Get("/mobile/bill_1.html");
    ASSERT_TRUE(invoice);
    EXPECT_EQ(invoice->status, 200);
}
