// The order record's getters and their fallbacks, absent and null kept apart.
#include <gtest/gtest.h>

#include "sdk/paycentre/OrderModel.h"

namespace {

// Parses the JSON text and builds the record from the parsed value. Every text passed in here is
// valid JSON.
OrderModel model(const char* json) { return OrderModel(*core::parseJson(json)); }

TEST(OrderModel, GettersReadTheReplyOrFallBack) {
    struct Case {
        const char* reply;
        int msgCode;
        std::string product, account, source;
        double money, price;
    };
    // Product comes from paymentPlatform.name. When paymentPlatform is null it comes from
    // cardType.name; when the key is absent, or its value is not an object, it is empty. msgcode "
    // 1x" reads as 1. The string point and price "9.9" and "0.5" read as numbers. Null containers
    // give empty strings and zeros.
    const Case cases[] = {
        {R"({"msgcode":1,"orderNo":"A1","paymentPlatform":null,"cardType":{"name":"C","point":10,"price":1},
            "passport":{"account":"u"}})", 1, "C", "u", "", 10, 1},
        {R"({"paymentPlatform":{"name":"P"}})", 0, "P", "", "", 0, 0},
        {R"({"msgcode":" 1x","paymentPlatform":null,"cardType":null,"passport":null})", 1, "", "", "", 0, 0},
        {R"({"paymentPlatform":null,"cardType":{"point":"9.9","price":"0.5"}})", 0, "", "", "", 9.9, 0.5},
        {R"({"cardType":{"name":"C"},"paymentParams":{"source":"S&x"}})", 0, "", "", "S&x", 0, 0},
        {R"({"msgcode":2,"paymentPlatform":"text","paymentParams":null})", 2, "", "", "", 0, 0},
        {R"({})", 0, "", "", "", 0, 0},
    };
    for (const auto& c : cases) {
        const OrderModel order = model(c.reply);
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(order.getMsgCode(), c.msgCode);
        EXPECT_EQ(order.getProduct(), c.product);
        EXPECT_EQ(order.getAccount(), c.account);
        EXPECT_EQ(order.getPaymentParamsSource(), c.source);
        EXPECT_DOUBLE_EQ(order.getMoney(), c.money);
        EXPECT_DOUBLE_EQ(order.getPrice(), c.price);
    }
}

TEST(OrderModel, TextsAndPaymentParams) {
    // A numeric orderNo of 12 is read back as the text "12".
    const OrderModel order = model(R"({"message":"busy","orderNo":12,"payUrl":"https://p.example/x",
                                      "paymentParams":{"a":"1","b":"2"}})");
    EXPECT_EQ(order.getMessage(), "busy");
    EXPECT_EQ(order.getOrderNo(), "12");
    EXPECT_EQ(order.getPayUrl(), "https://p.example/x");
    ASSERT_TRUE(order.getPaymentParamsDic());
    // The payment params come back as the object they were sent as, with their keys in the same
    // order.
    EXPECT_EQ(order.getPaymentParamsDic()->dump(), R"({"a":"1","b":"2"})");

    // An empty reply gives empty texts and a null params object rather than an empty one.
    const OrderModel bare = model("{}");
    EXPECT_EQ(bare.getMessage(), "");
    EXPECT_EQ(bare.getOrderNo(), "");
    EXPECT_EQ(bare.getPayUrl(), "");
    EXPECT_FALSE(bare.getPaymentParamsDic());
}

}  // namespace
