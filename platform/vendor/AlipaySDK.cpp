#include "platform/vendor/AlipaySDK.h"

#include <utility>

#include "platform/net/Url.h"
#include "platform/ui/Application.h"

namespace vendor {

AlipaySDK& AlipaySDK::defaultService() {
    static AlipaySDK service;
    return service;
}

void AlipaySDK::payOrder(const std::string& orderString, const std::string& fromScheme, Callback callback) {
    const Order order{orderString, fromScheme};
    orders_.push_back(order);
    waiting_ = WaitingPayment{order, std::move(callback)};
    if (cashier_) cashier_(order);
}

void AlipaySDK::processOrderWithPaymentResult(const std::string& resultUrl, const Callback& standbyCallback) {
    paymentResults_.push_back(resultUrl);
    deliver(resultUrl, standbyCallback);
}

void AlipaySDK::processAuthResult(const std::string& resultUrl, const Callback& standbyCallback) {
    authResults_.push_back(resultUrl);
    deliver(resultUrl, standbyCallback);
}

void AlipaySDK::deliver(const std::string& resultUrl, const Callback& standbyCallback) {
    const auto result = resultOfURL(resultUrl);
    if (!waiting_) {
        if (standbyCallback) standbyCallback(result);
        return;
    }
    const auto* echoed = core::member(result, "result");
    if (!echoed || !echoed->is_string() || echoed->get<std::string>() != waiting_->order.orderString) return;
    // The waiting payment hears its own result once.
    const auto callback = std::exchange(waiting_, std::nullopt)->callback;
    if (callback) callback(result);
}

std::optional<std::string> AlipaySDK::resultURLForWaitingPayment(const std::string& status, const std::string& memo) const {
    if (!waiting_) return std::nullopt;
    const core::Value result{{"resultStatus", status}, {"memo", memo}, {"result", waiting_->order.orderString}};
    return waiting_->order.fromScheme + "://safepay/?" + net::percentEscape(result.dump(), net::Escaping::unreserved);
}

bool AlipaySDK::answer(const std::string& status, const std::string& memo) {
    const auto url = resultURLForWaitingPayment(status, memo);
    return url && ui::Application::sharedApplication().deliverOpenURL(*url, kAppIdentifier);
}

std::pair<std::string, std::string> AlipaySDK::statusFor(PayOutcome outcome) {
    switch (outcome) {
        case PayOutcome::paid: return {"9000", ""};
        case PayOutcome::cancelled: return {"6001", "用户中途取消"};
        case PayOutcome::failed: return {"4000", "订单支付失败"};
    }
    return {"4000", "订单支付失败"};
}

core::Value AlipaySDK::resultOfURL(const std::string& resultUrl) {
    const auto url = net::Url::parse(resultUrl);
    if (!url || !url->query()) return core::Value::object();
    const auto text = net::percentUnescape(*url->query());
    if (!text) return core::Value::object();
    auto value = core::parseJson(*text);
    if (!value || !value->is_object()) return core::Value::object();
    return *value;
}

}  // namespace vendor
