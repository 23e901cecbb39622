// The store-and-pay SDK's pay services: the web platform's channel script, the pay service's amount
// cards, captcha image, area and plain order creation (the card and SMS channels' orders are
// PayChannelOrderRoutes.cpp's), and the store platform's virtual-currency deduct. The channels that
// take a typed amount get the unit card first, as the pay service sends it; an order's amount is
// checked as the pay centre checks a typed one. An order's 栗栗币 are credited when a payment party
// tells the notify address that it was paid (once per order); the captcha is never asked for (its
// probe answers "not needed") and never checked. A deduct takes its price from the 栗栗币 balance,
// and is refused when the balance does not cover it.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "sdk/paycentre/OrderAmount.h"
#include "tools/standins/RouteContext.h"

namespace standins {
namespace {

struct Channel {
    const char* id;
    const char* name;
    const char* description;
    const char* imageName;
    const char* extra;
};
constexpr Channel kChannels[] = {
    {"200", "支付宝", "推荐有支付宝账号的用户使用", "pay_alipay", ""},
    {"171", "支付宝网页", "无需安装支付宝客户端", "pay_alipay_web", ""},
    {"100", "栗栗币充值卡", "使用栗栗币充值卡充值", "pay_quoll_card", "2"},
    {"188", "财付通", "财付通账户余额支付", "pay_tenpay", ""},
    {"198", "银行卡", "支持储蓄卡、信用卡，无需开通网银", "pay_bank", ""},
    {"181", "手机充值卡", "移动、联通、电信充值卡", "pay_phone_card", ""},
    {"203", "短信支付", "话费支付，短信确认", "pay_sms", ""},
};

constexpr const char* kNotifyPath = "/pay/notify";

struct Card {
    int id;
    double price;  // yuan
    int money;     // virtual currency
};
constexpr Card kCards[] = {{101, 1, 10}, {102, 5, 50}, {103, 10, 100}, {104, 30, 300}, {105, 50, 500}, {106, 100, 1000}};
// A typed amount is ordered as so many of this card: one yuan for one 栗栗币.
constexpr Card kUnitCard{100, 1, 1};
// The channels whose screens take a typed amount; their card list starts with the unit card.
constexpr const char* kTypedAmountChannels[] = {"200", "198"};

const Card* cardWithId(long id) {
    if (id == kUnitCard.id) return &kUnitCard;
    for (const auto& card : kCards) {
        if (card.id == id) return &card;
    }
    return nullptr;
}

bool takesTypedAmounts(const std::string& plateId) {
    return std::find(std::begin(kTypedAmountChannels), std::end(kTypedAmountChannels), plateId) !=
           std::end(kTypedAmountChannels);
}

const char* channelName(const std::string& id) {
    for (const auto& channel : kChannels) {
        if (id == channel.id) return channel.name;
    }
    return nullptr;
}

core::Value cardsOf(const std::string& plateId) {
    core::Value cards = core::Value::array();
    const auto add = [&](const Card& card) {
        cards.push_back({{"ID", card.id},
                         {"PRICE", card.price},
                         {"MONEY", card.money},
                         {"CURRENCY_NAME", "栗栗币"},
                         {"CARD_NAME", std::to_string(card.money) + "栗栗币"},
                         {"PLATMENT_ID", plateId}});
    };
    if (takesTypedAmounts(plateId)) add(kUnitCard);
    for (const auto& card : kCards) add(card);
    return cards;
}

// The field as a decimal integer written in full, as the pay centre writes its ids and prices;
// nothing for any other text (" 101", "+101", "101abc", "", one too large).
std::optional<long> integerField(const httplib::Request& req, const std::string& name) {
    const std::string text = field(req, name);
    long value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

core::Value refused(const std::string& message) { return {{"msgcode", 0}, {"message", message}}; }

// An order for the card the request names, `count` times over.
core::Value orderReply(const RouteContext& context, const httplib::Request& req, const std::string& paymentId,
                       const Card& card, std::int64_t count) {
    static std::atomic<int> nextOrder{1};
    const std::string orderNo = "SDK" + std::to_string(20261213000 + nextOrder++);
    context.state.addTopUpOrder(orderNo, card.money * count);
    // Where the payment parties tell us that an order was paid.
    const std::string notifyUrl = context.origin + kNotifyPath;
    core::Value reply = {{"msgcode", 1},
                         {"message", "订单创建成功"},
                         {"orderNo", orderNo},
                         {"paymentPlatform", nullptr},
                         {"cardType", {{"name", std::to_string(card.money * count) + "栗栗币"},
                                       {"point", card.money * count},
                                       {"price", card.price * count}}},
                         {"passport", {{"account", field(req, "passport")}}}};
    if (const char* name = channelName(paymentId)) reply["paymentPlatform"] = {{"name", name}};
    if (paymentId == "200") {
        reply["paymentParams"] = {{"source", "partner=\"2088000000000001\"&out_trade_no=\"" + orderNo +
                                                 "\"&total_fee=\"" + core::description(card.price * count) +
                                                 "\"&notify_url=\"" + notifyUrl + "\""}};
    } else if (paymentId == "198") {
        reply["paymentParams"] = {{"unionMobilePayImprestSubmit", "<upomp><merchantOrderId>" + orderNo +
                                                                      "</merchantOrderId><backEndUrl>" + notifyUrl +
                                                                      "</backEndUrl></upomp>"}};
    } else {
        reply["payUrl"] = context.origin + "/pay/web";
        reply["paymentParams"] = {{"orderNo", orderNo}, {"channel", paymentId}};
    }
    return reply;
}

void answerOrder(const RouteContext& context, const httplib::Request& req, httplib::Response& res) {
    if (field(req, "passport").empty()) return context.answerJson(res, refused("请输入充值账号"));
    const std::optional<long> cardTypeId = integerField(req, "cardTypeId");
    const Card* card = cardTypeId ? cardWithId(*cardTypeId) : nullptr;
    if (!card) return context.answerJson(res, refused("充值卡类型不存在"));
    // So many of the card: an amount the pay centre would send keeps the order's figures small.
    const std::int64_t count = OrderAmount::fromText(field(req, "amount"));
    if (const auto refusal = OrderAmount::refusal(count)) return context.answerJson(res, refused(*refusal));
    context.answerJson(res, orderReply(context, req, field(req, "paymentId"), *card, count));
}

}  // namespace

void addSdkPayRoutes(httplib::Server& server, const RouteContext& context) {
    const RouteContext* ctx = &context;
    server.Get("/imprest/mobile3/payplatform_perchnook_ios.js", [ctx](const httplib::Request&, httplib::Response& res) {
        core::Value states = core::Value::array();
        for (const auto& channel : kChannels) {
            states.push_back({{"name", channel.name},
                              {"description", channel.description},
                              {"imageName", channel.imageName},
                              {"platformId", channel.id},
                              {"extra", channel.extra}});
        }
        ctx->answerJson(res, {{"payStates", states}});
    });
    server.Post(R"(/m/ajax/cards/query/([^/]+)/(\d+))", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (!channelName(req.matches[2])) {
            return ctx->answerJson(res, {{"code", 0}, {"message", "该支付方式暂不可用"}});
        }
        ctx->answerJson(res, {{"code", 1}, {"message", "成功"}, {"cards", cardsOf(req.matches[2])}});
    });
    server.Get("/Captcha.jpg", [ctx](const httplib::Request& req, httplib::Response& res) {
        const core::Bytes* png = ctx->fixtures.image("captcha.png");
        if (png) res.set_content(std::string(png->begin(), png->end()), "image/png");
        // The probe reads this header: 1 means the access needs no captcha.
        res.set_header("show_" + field(req, "asid") + "_" + field(req, "asty"), "1");
    });
    server.Post(R"(/m/ajax/query/area/([^/]*))", [ctx](const httplib::Request& req, httplib::Response& res) {
        ctx->answerJson(res, {{"code", 1}, {"areaId", req.matches[1].str().empty() ? "0" : req.matches[1].str()},
                              {"areaName", "默认区"}});
    });
    server.Post(R"(/app/([^/]+)/([^/]+)/order/create)", [ctx](const httplib::Request& req, httplib::Response& res) {
        answerOrder(*ctx, req, res);
    });
    // A payment party's word that an order was paid: Alipay names it "out_trade_no", the bank-card
    // plug-in's service "merchantOrderId". Each order is credited once.
    server.Post(kNotifyPath, [ctx](const httplib::Request& req, httplib::Response& res) {
        const std::string orderNo = req.has_param("out_trade_no") ? field(req, "out_trade_no") : field(req, "merchantOrderId");
        ctx->state.creditTopUpOrder(orderNo);
        res.set_content("success", "text/plain");
    });
    server.Post("/store/platform/sdk/user/deduct", [ctx](const httplib::Request& req, httplib::Response& res) {
        const DemoSubscriber& subscriber = ctx->state.subscriber();
        if (!ctx->state.isPassportSession(field(req, "cIdentity")) ||
            field(req, "nUserId") != std::to_string(subscriber.passportAccountId)) {
            return ctx->answerJson(res, {{"code", 1}, {"msg", "请先登录"}});
        }
        const std::optional<long> price = integerField(req, "iOrderMoney");
        if (!price || *price <= 0 || field(req, "cOrderNum").empty()) {
            return ctx->answerJson(res, {{"code", 3}, {"msg", "订单信息有误"}});
        }
        if (!ctx->state.spendBibo(*price)) return ctx->answerJson(res, {{"code", 2}, {"msg", "栗栗币余额不足"}});
        ctx->answerJson(res, {{"code", 0}, {"msg", "支付成功"}});
    });
}

}  // namespace standins
