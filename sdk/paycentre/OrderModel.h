#pragma once

#include <optional>
#include <string>

#include "platform/core/Value.h"

// One order-create reply of the pay service, as received. Its getters never fail: a missing member
// (or a JSON null where an object is expected) reads as the getter's fallback. Never changes after
// creation, so the screens share it as std::shared_ptr<const OrderModel>.
class OrderModel {
public:
    // `orderData` is the reply's top-level JSON object.
    explicit OrderModel(core::Value orderData) : orderData(std::move(orderData)) {}

    const core::Value orderData;

    // "msgcode" read as an integer (1: the order was created); 0 when absent.
    int getMsgCode() const;
    // The server's text, shown on failure; "" when absent.
    std::string getMessage() const;
    std::string getOrderNo() const;
    // The page of the web channels; "" when absent.
    std::string getPayUrl() const;
    // "paymentParams" when it is an object; nothing otherwise.
    std::optional<core::Value> getPaymentParamsDic() const;
    // "source" inside "paymentParams": the Alipay app's order string; "" when absent.
    std::string getPaymentParamsSource() const;
    // The name of the pay platform, or of the card type when the platform is JSON null; "" when the
    // platform is absent.
    std::string getProduct() const;
    // "account" inside "passport": the account that receives the top-up.
    std::string getAccount() const;
    // "point" inside "cardType": the amount in virtual currency; 0 when there is no card type.
    double getMoney() const;
    // "price" inside "cardType": the price in yuan; 0 when there is no card type.
    double getPrice() const;
};
