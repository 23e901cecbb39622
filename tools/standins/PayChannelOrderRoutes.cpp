// The pay service's answers to the card and SMS pay channels: their amount cards (phone recharge
// card 181, China Mobile 202 and SMS 203), the SMS cards' points, and the orders that carry a card
// or ask for a text message, in the forms those channels read. The bank card's cards and order are
// the pay routes' (SdkPayRoutes.cpp). The demo cards are fixed: a phone recharge card
// 13000000000000001 / 111111 and a one-card 8001000100010001 / 123456; any other is refused, and so
// is a phone card ordered as a card type its channel does not have. What a card accepted is worth is
// credited to the 栗栗币 balance at once, and the card is spent: it is refused from then on, until
// the stand-ins start again.
#include <httplib.h>

#include <atomic>
#include <optional>
#include <string>

#include "tools/standins/RouteContext.h"

namespace standins {
namespace {

constexpr const char* kPhoneCardNo = "13000000000000001";
constexpr const char* kPhoneCardPassword = "111111";
constexpr const char* kOneCardNo = "8001000100010001";
constexpr const char* kOneCardPassword = "123456";
constexpr long kOneCardMoney = 100;
// The pay service's short number that SMS orders are sent to.
constexpr const char* kSmsNumber = "10690000";

core::Value card(int id, double price, double money, const char* name, const char* paymentId) {
    return {{"ID", id}, {"PRICE", price}, {"MONEY", money}, {"CURRENCY_NAME", "栗栗币"}, {"CARD_NAME", name},
            {"PLATMENT_ID", paymentId}};
}

core::Value cardsOf(const std::string& channel) {
    if (channel == "181") {
        return core::Value::array({card(1811, 30, 300, "移动充值卡30元", "SZX"), card(1812, 50, 500, "移动充值卡50元", "SZX"),
                                   card(1813, 100, 1000, "移动充值卡100元", "SZX")});
    }
    if (channel == "202") return core::Value::array({card(2021, 2, 20, "移动短信2元", "YD")});
    // The SMS cards name and pay; their points come from the point query.
    return core::Value::array({{{"ID", 2031}, {"CARD_NAME", "联通短信1元"}, {"PLATMENT_ID", "LT"}},
                               {{"ID", 2032}, {"CARD_NAME", "联通短信2元"}, {"PLATMENT_ID", "LT"}},
                               {{"ID", 2033}, {"CARD_NAME", "电信短信2元"}, {"PLATMENT_ID", "DX"}}});
}

// The 栗栗币 a card of the channel is worth; nothing for a card the channel does not have.
std::optional<long> moneyOfCard(const std::string& channel, const std::string& cardId) {
    for (const auto& card : cardsOf(channel)) {
        if (std::to_string(card.value("ID", 0)) == cardId) return card.value("MONEY", 0L);
    }
    return std::nullopt;
}

core::Value pointPair(int id, double point, double price, const char* properties) {
    return core::Value::array({{{"id", id}, {"point", point}, {"price", price}, {"properties", properties}},
                               {{"unitName", "栗栗币"}}});
}

// A card refused, in the form the card channels show the message of.
core::Value refused(const char* message) { return {{"msgcode", 0}, {"message", message}}; }

// Order numbers of this run, in order: the handlers run on the server's worker threads.
std::string orderNumber() {
    static std::atomic<long> serial{0};
    return "QC" + std::to_string(20261213000000 + ++serial);
}

}  // namespace

void addPayChannelOrderRoutes(httplib::Server& server, const RouteContext& context) {
    const RouteContext* ctx = &context;
    server.Post(R"(/m/ajax/cards/query/[^/]+/(181|202|203))", [ctx](const httplib::Request& req, httplib::Response& res) {
        ctx->answerJson(res, {{"code", 1}, {"message", "ok"}, {"cards", cardsOf(req.matches[1])}});
    });
    server.Post(R"(/app/point/query/[0-9_]+)", [ctx](const httplib::Request&, httplib::Response& res) {
        ctx->answerJson(res, {{"result", 1},
                              {"message", "ok"},
                              {"card", core::Value::array({pointPair(2031, 10, 1, "41X"), pointPair(2032, 20, 2, "41X"),
                                                           pointPair(2033, 20, 2, "31X")})}});
    });
    server.Post(R"(/app/[^/]+/[^/]+/phonecard)", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (field(req, "cardNo") != kPhoneCardNo || field(req, "cardPassword") != kPhoneCardPassword) {
            ctx->answerJson(res, {{"msgcode", 1}, {"message", "卡号或密码错误"}, {"paymentParams", {{"msgcode", 301}}}});
            return;
        }
        // A card type the channel does not have would spend the card for nothing.
        const auto money = moneyOfCard("181", field(req, "cardTypeId"));
        if (!money) {
            ctx->answerJson(res, refused("充值卡类型不存在"));
            return;
        }
        if (!ctx->state.spendCard(kPhoneCardNo, *money)) {
            ctx->answerJson(res, refused("该卡已使用"));
            return;
        }
        ctx->answerJson(res, {{"msgcode", 1},
                              {"message", "充值卡已提交，" + field(req, "productName") + "稍后到账"},
                              {"orderNo", orderNumber()},
                              {"paymentParams", {{"msgcode", 200}}}});
    });
    server.Post(R"(/app/[^/]+/[^/]+/qxcard)", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (field(req, "cardNo") != kOneCardNo || field(req, "cardPassword") != kOneCardPassword) {
            ctx->answerJson(res, refused("卡号或密码错误"));
            return;
        }
        if (!ctx->state.spendCard(kOneCardNo, kOneCardMoney)) {
            ctx->answerJson(res, refused("该卡已使用"));
            return;
        }
        ctx->answerJson(res, {{"msgcode", 1}, {"message", "充值成功，" + std::to_string(kOneCardMoney) + "栗栗币已到账"}});
    });
    server.Post(R"(/app/[^/]+/[^/]+/shenfsms/order/create)", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (field(req, "cardTypeId").empty() || field(req, "passport").empty()) {
            ctx->answerJson(res, {{"code", "0"}, {"message", "订单参数错误"}});
            return;
        }
        ctx->answerJson(res, {{"code", "1"}, {"message", "QX#" + orderNumber() + "," + kSmsNumber}});
    });
}

}  // namespace standins
