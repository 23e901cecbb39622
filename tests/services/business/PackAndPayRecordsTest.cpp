// The pack and pay records read from and written to JSON objects as the server sends them.
#include <gtest/gtest.h>

#include <cstdio>

#include "services/business/BIBOOrderModel.h"
#include "services/business/OtherPayChannelModel.h"
#include "services/business/PackageModel.h"
#include "services/business/PayChannelModel.h"

namespace {

// Formats the pointer with %p, the same way description() prints a record's address, so expected
// texts can embed it.
std::string addressOf(const void* record) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", record);
    return text;
}

TEST(PackageModelTest, ReadsLenientNumbersAndWritesOnlyWhatIsSet) {
    const auto record = PackageModel::initWithDictionary(
        {{"id", "12"}, {"price", "9.9"}, {"name", nullptr}, {"sort", nullptr}, {"type", "x"}});
    // The string "12" is read as the number 12, and "9.9" as a double.
    EXPECT_EQ(record.id, 12);
    // A price must never change on a round trip: read as a double, not through a float.
    EXPECT_EQ(record.price, 9.9);
    // A null text member reads as unset.
    EXPECT_FALSE(record.name);

    const core::Value written = record.toDictionary();
    // The number members are always written: sort came as null and type as the non-numeric "x",
    // and both come out as 0. The unset name is left out.
    EXPECT_EQ(written.dump(), R"({"id":12,"price":9.9,"sort":0,"type":0})");
    for (const char* key : {"id", "price", "sort", "type"}) EXPECT_TRUE(written[key].is_number()) << key;
}

TEST(PackageModelTest, TextMembersKeepTheKindThatArrivedAndTheRestIsLost) {
    const core::Value sent = {{"attribute", "a"}, {"checkedType", 2},      {"checkedVisible", true},
                              {"desc", "d"},      {"giveProductId", "g"}, {"id", 7},
                              {"name", "n"},      {"price", 30.5},        {"recommd", "r"},
                              {"shortName", "s"}, {"sort", 3},            {"type", 4},
                              {"url", "http://x/"}};
    auto record = PackageModel::initWithDictionary(sent);
    EXPECT_EQ(record.checkedType, core::Value(2));
    // totalPrice and count are local fields. They are not written, so the next line's equality
    // holds even though both are set.
    record.totalPrice = 60;
    record.count = 2;

    const core::Value written = record.toDictionary();
    EXPECT_EQ(written, sent);
    // Keys come out in the record's own order.
    EXPECT_EQ(written.dump(), sent.dump());
    const auto again = PackageModel::initWithDictionary(written);
    // Reading the written object back leaves both local fields at 0.
    EXPECT_EQ(again.totalPrice, 0);
    EXPECT_EQ(again.count, 0);
}

TEST(PayChannelRecordsTest, EmptyAndForeignObjectsGiveEmptyRecords) {
    // An empty object, an array and a plain string all yield records with nothing set, which write
    // back as an empty object.
    for (const core::Value& object : {core::Value::object(), core::Value::array({1}), core::Value("id")}) {
        const auto channel = PayChannelModel::initWithDictionary(object);
        EXPECT_FALSE(channel.id || channel.name || channel.url);
        EXPECT_EQ(channel.toDictionary(), core::Value::object());
        EXPECT_EQ(OtherPayChannelModel::initWithDictionary(object).toDictionary(), core::Value::object());
    }
    const core::Value channel = {{"id", 3}, {"name", "支付宝"}, {"url", nullptr}};
    // A null url is dropped on write, while id and name are kept.
    EXPECT_EQ(PayChannelModel::initWithDictionary(channel).toDictionary(), (core::Value{{"id", 3}, {"name", "支付宝"}}));
}

TEST(PayChannelRecordsTest, OtherChannelKeepsNumbersAndDescribesWithoutPayData) {
    const core::Value sent = {{"acceptCharset", "UTF-8"}, {"defaultBankName", "CMB"}, {"method", "POST"},
                              {"money", 30},              {"orderNo", "A1"},           {"payUrl", "https://pay/?t=secret"},
                              {"paymentParams", "sign=secret"}};
    const auto order = OtherPayChannelModel::initWithDictionary(sent);
    ASSERT_TRUE(order.money);
    // money arrived as the number 30 and stays a number, rather than being turned into text.
    EXPECT_TRUE(order.money->is_number());
    EXPECT_EQ(order.toDictionary(), sent);
    EXPECT_TRUE(order.toDictionary()["money"].is_number());

    const std::string text = order.description();
    // The description starts with a header line and "<Class: address>". It then lists the readable
    // fields one per line, and the unset sdkPlatformId prints as "(null)". payUrl and
    // paymentParams are not listed.
    EXPECT_EQ(text, "OtherPayChannelModel description:\n<OtherPayChannelModel: " + addressOf(&order) +
                        "> acceptCharset: UTF-8\ndefaultBankName: CMB\nmethod: POST\nmoney: 30\norderNo: A1\n"
                        "sdkPlatformId: (null)\n");
    for (const char* hidden : {"payUrl", "paymentParams", "secret"}) EXPECT_EQ(text.find(hidden), std::string::npos);
}

TEST(BIBOOrderModelTest, Description) {
    BIBOOrderModel order;
    order.account = "17088886666";
    order.price = "9.9";
    // balance and userID were never set, so each prints as "(null)".
    EXPECT_EQ(order.description(), "BIBOOrderModel description:\n<BIBOOrderModel: " + addressOf(&order) +
                                        "> account: 17088886666\nbalance: (null)\nprice: 9.9\nuserID: (null)\n");
}

}  // namespace
