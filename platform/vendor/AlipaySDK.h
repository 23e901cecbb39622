#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Value.h"

namespace vendor {

// The Alipay app's SDK, one per process. A payment hands the order to the Alipay app (recorded
// here); the app returns by opening a result URL, which the host app passes to one of the two
// processing operations. The result dictionary is the JSON object carried, percent-encoded, as the
// URL's query ({"resultStatus", "memo", "result"}); a query that is no JSON object gives an empty
// dictionary. It goes to the callback of the payment that is waiting, else to the one given here.
class AlipaySDK {
public:
    using Callback = std::function<void(const core::Value& resultDic)>;
    struct Order {
        std::string orderString;
        std::string fromScheme;
    };

    static AlipaySDK& defaultService();

    void payOrder(const std::string& orderString, const std::string& fromScheme, Callback callback);
    void processOrderWithPaymentResult(const std::string& resultUrl, const Callback& standbyCallback);
    void processAuthResult(const std::string& resultUrl, const Callback& standbyCallback);

    const std::vector<Order>& orders() const { return orders_; }
    const std::vector<std::string>& paymentResultURLs() const { return paymentResults_; }
    const std::vector<std::string>& authResultURLs() const { return authResults_; }

    // The dictionary a result URL carries.
    static core::Value resultOfURL(const std::string& resultUrl);

private:
    void deliver(const std::string& resultUrl, const Callback& standbyCallback);

    std::vector<Order> orders_;
    Callback pending_;
    std::vector<std::string> paymentResults_;
    std::vector<std::string> authResults_;
};

}  // namespace vendor
