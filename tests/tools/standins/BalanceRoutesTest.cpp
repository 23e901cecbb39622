/*
 * Checks the fixture server's balance routes over HTTP: the allowances with and without an
 * operator session, the balance, and the end date that ordering through the auto recall route
 * sets.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <regex>
#include <string>

#include "tests/tools/standins/StandinsFixture.h"

namespace {

class BalanceRoutesTest : public standinstest::StandinsFixture {
protected:
    // The session goes as a raw Cookie header only when one is given, and a POST carries an empty
    // form. A failed request or a body that is not JSON answers an empty object, so value("code",
    // -1) then reads -1.
    core::Value get(const std::string& path, const std::string& session, bool post = false) {
        httplib::Client http(server->origin());
        const httplib::Headers headers = session.empty() ? httplib::Headers{} : httplib::Headers{{"Cookie", session}};
        const auto reply = post ? http.Post(path, headers, httplib::Params{}) : http.Get(path, headers);
        return reply ? core::parseJson(reply->body).value_or(core::Value::object()) : core::Value::object();
    }
};

}  // namespace

TEST_F(BalanceRoutesTest, TheAllowancesAreTheDemoSubscribersAndTheCallerIdFollowsItsOrder) {
    // Without a cookie the route answers code 1013, not 0.
    EXPECT_EQ(get("/platform/personal/center/user/resource", "").value("code", -1), 1013);

    const std::string session = operatorSession();
    // An empty session means the sign-in failed, and every later check would only repeat that
    // failure.
    ASSERT_FALSE(session.empty());
    auto reply = get("/platform/personal/center/user/resource", session);
    EXPECT_EQ(reply.value("code", -1), 0);
    EXPECT_EQ(reply["value"]["voiceRemainSize"], "612");
    EXPECT_EQ(reply["value"]["msgRemainSize"], "87");
    EXPECT_EQ(reply["value"]["flowRemainSize"], 13568.5);
    // Before the order there is no end date.
    EXPECT_TRUE(reply["value"]["showEndDate"].is_null());
    EXPECT_EQ(get("/platform/personal/center/user/balance", session)["value"], 1280);

    // Ordered, the service runs to the end of the month.
    EXPECT_EQ(get("/platform/auto/recall/order/order", session, true).value("code", -1), 0);
    reply = get("/platform/personal/center/user/resource", session);
    const std::string endDate = reply["value"].value("showEndDate", "");
    // The end date must have four digits, then two, then a day from 28 to 31, the range every
    // month's last day falls in; the month itself is not checked.
    EXPECT_TRUE(std::regex_match(endDate, std::regex(R"(\d{4}-\d{2}-(28|29|30|31))"))) << endDate;
}
