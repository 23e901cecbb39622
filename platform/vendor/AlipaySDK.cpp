/*
 * Keeps at most one waiting payment and records every order and result URL. A result URL's decoded
 * dictionary reaches the waiting payment's callback only when its "result" echoes that order. It
 * goes to the stand-by callback when nothing waits. answer builds such a URL, notifies the
 * merchant on the paid status and delivers the URL through the application.
 */
#include "platform/vendor/AlipaySDK.h"

#include <utility>

#include "platform/net/Url.h"
#include "platform/ui/Application.h"
#include "platform/vendor/MerchantNotice.h"

namespace vendor {

// This function-local static is created on first use and shared by every caller.
AlipaySDK& AlipaySDK::defaultService() {
    static AlipaySDK service;
    return service;
}

void AlipaySDK::payOrder(const std::string& orderString, const std::string& fromScheme, Callback callback) {
    const Order order{orderString, fromScheme};
    orders_.push_back(order);
    // A new payment replaces any waiting one, whose callback then never runs.
    waiting_ = WaitingPayment{order, std::move(callback)};
    // The cashier is called after waiting_ is set, so a cashier that answers at once finds this
    // payment waiting.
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
    // Example: with waiting order "a=1", a result {"result":"a=2"} returns here, and the payment
    // stays waiting.
    if (!echoed || !echoed->is_string() || echoed->get<std::string>() != waiting_->order.orderString) return;
    // The waiting payment hears its own result once.
    const auto callback = std::exchange(waiting_, std::nullopt)->callback;
    if (callback) callback(result);
}

std::optional<std::string> AlipaySDK::resultURLForWaitingPayment(const std::string& status, const std::string& memo) const {
    if (!waiting_) return std::nullopt;
    const core::Value result{{"resultStatus", status}, {"memo", memo}, {"result", waiting_->order.orderString}};
    // The JSON is escaped with the unreserved set to fit in the query; resultOfURL unescapes it
    // again.
    return waiting_->order.fromScheme + "://safepay/?" + net::percentEscape(result.dump(), net::Escaping::unreserved);
}

bool AlipaySDK::answer(const std::string& status, const std::string& memo) {
    const auto url = resultURLForWaitingPayment(status, memo);
    if (!url) return false;
    if (status == statusFor(PayOutcome::paid).first) {
        // The order is read before the URL is delivered, because delivery can end the waiting
        // payment and clear waiting_.
        const std::string& order = waiting_->order.orderString;
        notifyMerchant(orderField(order, "notify_url"),
                       {{"out_trade_no", orderField(order, "out_trade_no")}, {"trade_status", "TRADE_SUCCESS"}});
    }
    return ui::Application::sharedApplication().deliverOpenURL(*url, kAppIdentifier);
}

std::string AlipaySDK::orderField(const std::string& orderString, const std::string& name) {
    // The order string is name="value" pairs joined by "&".
    const std::string opening = name + "=\"";
    // Only the start of a pair (offset 0 or just after "&") is compared. Example: for out_trade_no
    // in 'a="1"&out_trade_no="42"', offset 0 fails, the loop moves to offset 6 and returns 42.
    for (std::size_t start = 0; start < orderString.size();) {
        if (orderString.compare(start, opening.size(), opening) == 0) {
            const std::size_t valueStart = start + opening.size();
            const std::size_t end = orderString.find('"', valueStart);
            return end == std::string::npos ? std::string() : orderString.substr(valueStart, end - valueStart);
        }
        const std::size_t next = orderString.find('&', start);
        if (next == std::string::npos) break;
        start = next + 1;
    }
    return {};
}

std::pair<std::string, std::string> AlipaySDK::statusFor(PayOutcome outcome) {
    switch (outcome) {
        case PayOutcome::paid: return {"9000", ""};
        case PayOutcome::cancelled: return {"6001", "用户中途取消"};
        case PayOutcome::failed: return {"4000", "订单支付失败"};
    }
    // Reached only for a value outside the enum, which is reported as a failure.
    return {"4000", "订单支付失败"};
}

core::Value AlipaySDK::resultOfURL(const std::string& resultUrl) {
    const auto url = net::Url::parse(resultUrl);
    // A missing URL or query, bad escaping, or JSON that is no object all give an empty object.
    if (!url || !url->query()) return core::Value::object();
    const auto text = net::percentUnescape(*url->query());
    if (!text) return core::Value::object();
    auto value = core::parseJson(*text);
    if (!value || !value->is_object()) return core::Value::object();
    return *value;
}

}  // namespace vendor
