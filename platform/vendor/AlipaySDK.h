#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Value.h"
#include "platform/vendor/PayOutcome.h"

namespace vendor {

// The Alipay app's SDK, one per process. A payment hands the order to the Alipay app (recorded
// here); the app returns by opening a result URL "<return scheme>://safepay/?<escaped JSON>", which
// the host app passes to one of the two processing operations. The result dictionary is the JSON
// object the URL's query carries ({"resultStatus", "memo", "result"}, "result" echoing the order
// string); a query that is no JSON object gives an empty dictionary.
//
// A result reaches the callback of the waiting payment only when it echoes that payment's order; a
// result for another order is dropped. With no payment waiting it goes to the stand-by callback
// given with the URL (a return after the app was restarted).
class AlipaySDK {
public:
    using Callback = std::function<void(const core::Value& resultDic)>;
    struct Order {
        std::string orderString;
        std::string fromScheme;
    };
    // The Alipay app's identifier, as the system names the source application of a URL it opens.
    static constexpr const char* kAppIdentifier = "com.alipay.iphoneclient";
    // Shows the Alipay app's screen for a payment that starts (the device preview lets a person
    // pick the outcome on it); without one the outside world is played through `answer`.
    using Cashier = std::function<void(const Order& order)>;

    static AlipaySDK& defaultService();

    void payOrder(const std::string& orderString, const std::string& fromScheme, Callback callback);
    void processOrderWithPaymentResult(const std::string& resultUrl, const Callback& standbyCallback);
    void processAuthResult(const std::string& resultUrl, const Callback& standbyCallback);

    void setCashier(Cashier cashier) { cashier_ = std::move(cashier); }

    // The outside world: the Alipay app ends the waiting payment with a status and memo and opens
    // the result URL in the host app, as the system delivers it. A payment made ("9000") is also
    // told to the order's "notify_url" (notifyMerchant: "out_trade_no", "trade_status"), as Alipay's
    // server does. Answers what the application answered; false when no payment waits.
    bool answer(const std::string& status, const std::string& memo = {});
    // The result URL the Alipay app would open for the waiting payment; nothing when none waits.
    std::optional<std::string> resultURLForWaitingPayment(const std::string& status, const std::string& memo = {}) const;
    // The status and memo the Alipay app reports for an outcome a person picked.
    static std::pair<std::string, std::string> statusFor(PayOutcome outcome);

    const std::vector<Order>& orders() const { return orders_; }
    const std::vector<std::string>& paymentResultURLs() const { return paymentResults_; }
    const std::vector<std::string>& authResultURLs() const { return authResults_; }
    bool isPaymentWaiting() const { return static_cast<bool>(waiting_); }

    // The dictionary a result URL carries.
    static core::Value resultOfURL(const std::string& resultUrl);

private:
    struct WaitingPayment {
        Order order;
        Callback callback;
    };
    void deliver(const std::string& resultUrl, const Callback& standbyCallback);
    // The value of name="value" in an order string; empty when it has none.
    static std::string orderField(const std::string& orderString, const std::string& name);

    std::vector<Order> orders_;
    std::optional<WaitingPayment> waiting_;
    Cashier cashier_;
    std::vector<std::string> paymentResults_;
    std::vector<std::string> authResults_;
};

}  // namespace vendor
