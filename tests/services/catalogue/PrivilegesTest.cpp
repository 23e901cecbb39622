/*
 * Tests the two privilege requests against the loopback store platform: the list of owned
 * privileges and the buy request. Each reports to a Listener that counts its calls and records the
 * callback's arguments. Each step makes a new listener, so its count and results come from that
 * request alone. AccountOwnedPrivilege parsing is checked directly: numbers and numeric texts are
 * both accepted, absent or unreadable fields are left empty, and input that is not an object is
 * refused.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/session/AccountOwnedPrivilege.h"
#include "platform/core/RunLoop.h"
#include "services/catalogue/AccountPrivilegeHttpRequest.h"
#include "services/catalogue/ActivePrivilegeHttpRequest.h"
#include "tests/services/catalogue/StorePlatformFixture.h"


namespace {

// Paths the loopback server routes, and under which it records received requests.
constexpr const char* kOwnedPath = "/store/platform/activity/user/integralwall/privileges";
constexpr const char* kBuyPath = "/store/platform/activity/user/integralwall/privilege/buy";

// Both callbacks raise calls, which the fixture's run() waits on, and keep their arguments for
// checking.
struct Listener : AccountPrivilegeHttpRequestDelegate, ActivePrivilegeHttpRequestDelegate {
    int calls = 0;
    std::optional<std::vector<AccountOwnedPrivilege>> owned;
    bool bought = false;
    std::optional<core::Error> error;

    void AccountOwnedPrivilegesCallback(const std::optional<std::vector<AccountOwnedPrivilege>>& privileges,
                                        const std::optional<core::Error>& errInfo) override {
        ++calls;
        owned = privileges;
        error = errInfo;
    }
    void ActivePrivilegeCallback(bool done, const std::optional<core::Error>& errInfo) override {
        ++calls;
        bought = done;
        error = errInfo;
    }
};

class Privileges : public cataloguetest::StorePlatformFixture<Listener> {};

}  // namespace

// Reading the end date reads the device's locale from the settings, which the program's tests share.
TEST_F(Privileges, AnOwnedPrivilegeReadsTheFiveKeysLeniently) {
    AccountOwnedPrivilege privilege;
    // Every field comes as text or number: the id as a text beyond 32 bits, the ratio as a text,
    // and the end time as milliseconds since 1970, read as 1700000000.123 seconds.
    ASSERT_TRUE(privilege.parseData(*core::parseJson(R"({"iPrivilegeId":"6000000000","sPrivilegeName":"双倍积分",
        "cPrivilegeIcon":"http://i/1.png","fAwardMultiple":"1.1","dEndTime":1700000000123})")));
    EXPECT_EQ(privilege.nId, 6'000'000'000);
    EXPECT_EQ(privilege.name, "双倍积分");
    EXPECT_EQ(privilege.iconUrl, "http://i/1.png");
    EXPECT_EQ(privilege.offerWallAwardRatio, 1.1);
    EXPECT_EQ(privilege.endDate, core::Date::dateWithTimeIntervalSince1970(1700000000.123));

    // A second parse into the same object replaces every field: the missing name becomes nullopt,
    // and a date text with month 13 leaves endDate empty.
    ASSERT_TRUE(
        privilege.parseData(*core::parseJson(R"({"iPrivilegeId":3,"fAwardMultiple":1.5,"dEndTime":"2026-13-01"})")));
    EXPECT_EQ(privilege.nId, 3);
    EXPECT_EQ(privilege.name, std::nullopt);
    EXPECT_EQ(privilege.offerWallAwardRatio, 1.5);
    EXPECT_EQ(privilege.endDate, std::nullopt);
    // A date text with a time of day is read.
    ASSERT_TRUE(privilege.parseData(*core::parseJson(R"({"dEndTime":"2026-01-02 08:00:00"})")));
    EXPECT_TRUE(privilege.endDate.has_value());

    // A value that is not an object is refused and leaves the earlier fields as they were, as the
    // kept endDate shows.
    EXPECT_FALSE(privilege.parseData(core::Value::array()));
    EXPECT_TRUE(privilege.endDate.has_value());
}

TEST_F(Privileges, OwnedPrivilegesComeOnePerRowInOrder) {
    // The list comes as a header of keys plus rows of values matched by position. Rows come back
    // in the given order, with ids given as a number or as text.
    server.route("GET", kOwnedPath, json(R"({"code":0,"list":{"header":["iPrivilegeId","sPrivilegeName"],
        "data":[[2,"b"],["1","a"]]}})"));
    run<AccountPrivilegeHttpRequest>([](auto& request) { request.GetAccountOwnedPrivilege(); });
    ASSERT_TRUE(listener->owned);
    ASSERT_EQ(listener->owned->size(), 2u);
    EXPECT_EQ((*listener->owned)[0].nId, 2);
    EXPECT_EQ((*listener->owned)[1].name, "a");

    // A new listener for each step, so calls and results start from zero.
    server.route("GET", kOwnedPath, json(R"({"code":0,"list":{"header":["iPrivilegeId"],"data":[]}})"));
    listener = std::make_shared<Listener>();
    run<AccountPrivilegeHttpRequest>([](auto& request) { request.GetAccountOwnedPrivilege(); });
    ASSERT_TRUE(listener->owned);
    EXPECT_TRUE(listener->owned->empty());

    // A non-zero code, even given as text, gives exactly one callback with no list and that code
    // as the error code.
    server.route("GET", kOwnedPath, json(R"({"code":"1013"})"));
    listener = std::make_shared<Listener>();
    run<AccountPrivilegeHttpRequest>([](auto& request) { request.GetAccountOwnedPrivilege(); });
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(listener->owned, std::nullopt);
    ASSERT_TRUE(listener->error);
    EXPECT_EQ(listener->error->code, 1013);
}

TEST_F(Privileges, BuyingSendsTheIdAsANumberAndTheType) {
    server.route("POST", kBuyPath, json(R"({"code":0,"item":{"anything":1}})"));
    // The type text is form-encoded, so "&" becomes %26, and the id is sent as a plain number.
    run<ActivePrivilegeHttpRequest>([](auto& request) { request.ActivePrivilege(7, "a&b"); });
    EXPECT_TRUE(listener->bought);
    EXPECT_EQ(listener->error, std::nullopt);
    const auto sent = server.requestsFor(kBuyPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "iPrivilegeId=7&cPrivilegeType=a%26b");

    // Any non-zero code means not bought, with that code as the error.
    server.route("POST", kBuyPath, json(R"({"code":42})"));
    listener = std::make_shared<Listener>();
    run<ActivePrivilegeHttpRequest>([](auto& request) { request.ActivePrivilege(7, "gold"); });
    EXPECT_FALSE(listener->bought);
    ASSERT_TRUE(listener->error);
    EXPECT_EQ(listener->error->code, 42);
}
