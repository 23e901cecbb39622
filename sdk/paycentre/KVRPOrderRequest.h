#pragma once

#include <memory>
#include <optional>
#include <string>

namespace net {
class HttpRequest;
}

// Sends one order-create request to the pay service and hands its reply to the channel screens:
// the reply becomes the pay context's current order (KVRPToolConstants::orderModel), then
// OrderNotifications::orderParamBack is posted; a failed transfer posts orderRequestFailed and
// leaves the current order alone. A sent request keeps this object alive until its reply has been
// handled, so callers need not keep it. Main thread only.
class KVRPOrderRequest : public std::enable_shared_from_this<KVRPOrderRequest> {
public:
    // The arguments of the order operations, named as the fields they fill. An absent value is sent
    // as an empty field.
    struct Order {
        std::string accessId;    // path segment: the pay context's access id
        std::string accessType;  // path segment: the pay context's access type
        std::optional<std::string> productName{}, cardTypeId{}, paymentId{}, captchaValue{}, random{},
            imprestDestination{}, gameId{}, areaId{}, passport{}, retypePassport{}, amount{}, extend{};
        // The phone recharge card's number and password.
        std::optional<std::string> cardNo{}, cardPassword{};
    };

    // Kinds of the second operation.
    static constexpr int kSmsOrder = 0;
    static constexpr int kOneCardOrder = 1;

    // The plain order create (Alipay app, web pages, bank card, part of the SMS carriers). It sends
    // the pay context's payFrom and areaID, not the order's imprestDestination and areaId. Without
    // `isNeedCode` the captcha value and random go empty.
    void httpRequestInit(const Order& order, bool isNeedCode);
    // The SMS order create (kSmsOrder, pay host) or the one-card order create (kOneCardOrder, card
    // service host, where cardTypeId and paymentId carry the card's number and password). Any other
    // kind, or an address that does not form, sends nothing and posts nothing.
    void httpRequestInitEx(const Order& order, bool isNeedCode, int urlType);
    // The phone recharge-card order create. `urlType` is accepted for the callers' sake and not used.
    void httpRequestInitMobilePay(const Order& order, bool isNeedCode, int urlType);

    // The reply: a JSON object with status 200 becomes the current order, anything else clears it;
    // then orderParamBack is posted.
    void requestFinished(net::HttpRequest& request);
    void requestFailed(net::HttpRequest& request);

private:
    using Field = std::pair<const char*, std::optional<std::string>>;
    void send(const std::string& url, std::initializer_list<Field> fields);
};
