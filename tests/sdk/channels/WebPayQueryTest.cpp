#include "sdk/channels/WebPayQuery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The pairs of a query, in any order.
std::vector<std::string> pairsOf(const std::string& query) {
    std::vector<std::string> pairs;
    std::stringstream in(query);
    for (std::string pair; std::getline(in, pair, '&');) pairs.push_back(pair);
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

}  // namespace

TEST(WebPayQuery, EscapesEveryByteButLettersDigitsDashDotAndUnderscore) {
    struct Case {
        core::Value value;
        std::string sent;
    };
    const Case cases[] = {
        {"1 2", "1%202"},
        {"x&y", "x%26y"},
        {"a~b.c_d-e", "a%7Eb.c_d-e"},
        {"+/:=?#", "%2B%2F%3A%3D%3F%23"},
        {"栗", "%E6%A0%97"},
        {12, "12"},
        {2.5, "2.5"},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WebPayQuery::buildPostString({{"a", c.value}}), "a=" + c.sent) << c.value.dump();
    }
    // A key from the reply cannot add a pair of its own.
    EXPECT_EQ(WebPayQuery::buildPostString({{"k&x=1", "v"}}), "k%26x%3D1=v");
    EXPECT_EQ(WebPayQuery::buildPostString(core::Value::array({1})), "");
}

TEST(WebPayQuery, AddressIsThePayPageWithTheOrderParametersAsItsQuery) {
    const core::Value params{{"a", "1 2"}, {"b", "x&y"}};
    const auto address = WebPayQuery::getOrderPaymentUrl("https://pay.example/wap", params);
    ASSERT_TRUE(address);
    const std::string prefix = "https://pay.example/wap?";
    ASSERT_EQ(address->rfind(prefix, 0), 0u) << *address;
    EXPECT_EQ(pairsOf(address->substr(prefix.size())), (std::vector<std::string>{"a=1%202", "b=x%26y"}));

    struct Case {
        std::string payUrl;
        core::Value params;
        std::optional<std::string> address;
    };
    const Case cases[] = {
        // Nothing to add: the page alone, without a dangling "?".
        {"https://pay.example/wap", core::Value::object(), "https://pay.example/wap"},
        {"http://pay.example/wap", nullptr, "http://pay.example/wap"},
        // The page's own query stays; the order's pairs follow it.
        {"https://pay.example/wap?v=2", {{"a", "1"}}, "https://pay.example/wap?v=2&a=1"},
        // The pairs go before the page's fragment, which stays.
        {"https://pay.example/wap#top", {{"a", "1"}}, "https://pay.example/wap?a=1#top"},
        {"https://pay.example/wap?v=2#/pay?x=1", {{"a", "1"}}, "https://pay.example/wap?v=2&a=1#/pay?x=1"},
        {"https://pay.example/wap#", {{"a", "1"}}, "https://pay.example/wap?a=1#"},
        // Only web pages are opened.
        {"javascript:alert(1)", {{"a", "1"}}, std::nullopt},
        {"file:///etc/passwd", {{"a", "1"}}, std::nullopt},
        {"alipays://platformapi/startapp", {{"a", "1"}}, std::nullopt},
        {"", {{"a", "1"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WebPayQuery::getOrderPaymentUrl(c.payUrl, c.params), c.address) << c.payUrl;
    }
}
