/*
 * Builds the order-create POST forms of the pay centre and routes their replies. Each public
 * operation picks a host and path through PayServiceURLs::orderPath and blanks the captcha pair
 * when the channel needs none. It then hands a list of named fields to send, which drops the
 * request when the address does not parse. The request's completion and failure blocks capture a
 * shared pointer to this object, so it outlives its caller until one of them runs. The finished
 * block stores the read reply in KVRPToolConstants and posts orderParamBack; the failed block
 * posts orderRequestFailed.
 */
#include "sdk/paycentre/KVRPOrderRequest.h"

#include "platform/core/NotificationCenter.h"
#include "platform/net/FormRequest.h"
#include "platform/net/Url.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/paycentre/OrderModel.h"
#include "sdk/paycentre/OrderNotifications.h"
#include "sdk/paycentre/PayReply.h"
#include "sdk/paycentre/PayServiceURLs.h"

namespace {

using Text = std::optional<std::string>;

// The captcha pair as sent: empty unless the channel asks for a captcha.
std::pair<Text, Text> captcha(const KVRPOrderRequest::Order& order, bool isNeedCode) {
    // Without a captcha both fields go as empty strings, not absent values. Since send turns
    // absent values into "" as well, the form comes out the same: captchaValue "ab12" with
    // isNeedCode false still sends "".
    if (!isNeedCode) return {"", ""};
    return {order.captchaValue, order.random};
}

}  // namespace

void KVRPOrderRequest::httpRequestInit(const Order& order, bool isNeedCode) {
    // This form takes payFrom and areaID from the shared pay context, so the order's own
    // imprestDestination and areaId are ignored here.
    const auto& state = KVRPToolConstants::getInstance();
    const auto [captchaValue, random] = captcha(order, isNeedCode);
    send(PayServiceURLs::orderPath(PayServiceURLs::payHost(), order.accessId, order.accessType, "order/create"),
         {{"productName", order.productName}, {"cardTypeId", order.cardTypeId}, {"paymentId", order.paymentId},
          {"imprestDestination", state.payFrom}, {"gameId", order.gameId}, {"areaId", state.areaID},
          {"passport", order.passport}, {"retypePassport", order.retypePassport}, {"amount", order.amount},
          {"extend", order.extend}, {"captchaValue", captchaValue}, {"random", random}});
}

void KVRPOrderRequest::httpRequestInitEx(const Order& order, bool isNeedCode, int urlType) {
    const auto [captchaValue, random] = captcha(order, isNeedCode);
    if (urlType == kOneCardOrder) {
        // Unlike the SMS form below, the one-card form carries no productName.
        send(PayServiceURLs::orderPath(PayServiceURLs::cardServiceHost(), order.accessId, order.accessType, "qxcard"),
             {{"cardNo", order.cardTypeId}, {"cardPassword", order.paymentId},
              {"imprestDestination", order.imprestDestination}, {"gameId", order.gameId}, {"areaId", order.areaId},
              {"passport", order.passport}, {"retypePassport", order.retypePassport}, {"amount", order.amount},
              {"extend", order.extend}, {"captchaValue", captchaValue}, {"random", random}});
    } else if (urlType == kSmsOrder) {
        send(PayServiceURLs::orderPath(PayServiceURLs::payHost(), order.accessId, order.accessType,
                                       "shenfsms/order/create"),
             {{"productName", order.productName}, {"cardTypeId", order.cardTypeId}, {"paymentId", order.paymentId},
              {"imprestDestination", order.imprestDestination}, {"gameId", order.gameId}, {"areaId", order.areaId},
              {"passport", order.passport}, {"retypePassport", order.retypePassport}, {"amount", order.amount},
              {"extend", order.extend}, {"captchaValue", captchaValue}, {"random", random}});
    }
}

void KVRPOrderRequest::httpRequestInitMobilePay(const Order& order, bool isNeedCode, int /*urlType*/) {
    const auto [captchaValue, random] = captcha(order, isNeedCode);
    // Only this form sends the order's cardNo and cardPassword, alongside cardTypeId and
    // paymentId.
    send(PayServiceURLs::orderPath(PayServiceURLs::payHost(), order.accessId, order.accessType, "phonecard"),
         {{"cardNo", order.cardNo}, {"cardPassword", order.cardPassword}, {"productName", order.productName},
          {"cardTypeId", order.cardTypeId}, {"paymentId", order.paymentId},
          {"imprestDestination", order.imprestDestination}, {"gameId", order.gameId}, {"areaId", order.areaId},
          {"passport", order.passport}, {"retypePassport", order.retypePassport}, {"amount", order.amount},
          {"extend", order.extend}, {"captchaValue", captchaValue}, {"random", random}});
}

void KVRPOrderRequest::send(const std::string& url, std::initializer_list<Field> fields) {
    // An address that does not parse returns before any request exists, so no completion block can
    // run and neither notification is posted.
    if (!net::Url::parse(url)) return;
    auto request = net::FormRequest::create(url);
    request->setRequestMethod("POST");
    // Every listed field is posted, with an absent value sent as "", so the server always receives
    // the full set of names.
    for (const auto& [name, value] : fields) request->addPostValue(name, value.value_or(""));
    // The completions hold this object until the reply has been handled.
    auto self = shared_from_this();
    request->setCompletionBlock([self](net::HttpRequest& reply) { self->requestFinished(reply); });
    // The error detail is dropped; requestFailed only receives the request.
    request->setFailedBlock([self](net::HttpRequest& reply, const core::Error&) { self->requestFailed(reply); });
    request->startAsynchronous();
}

void KVRPOrderRequest::requestFinished(net::HttpRequest& request) {
    auto reply = PayReply::objectOf(request);
    auto& state = KVRPToolConstants::getInstance();
    // A reply that PayReply::objectOf cannot read sets the shared current order to null rather
    // than keeping the previous one. A reader of orderModel after orderParamBack may therefore
    // find it empty.
    state.orderModel = reply ? std::make_shared<const OrderModel>(std::move(*reply)) : nullptr;
    // Posting comes after the assignment, so observers of orderParamBack already see the new
    // orderModel.
    core::NotificationCenter::defaultCenter().post(OrderNotifications::orderParamBack);
}

void KVRPOrderRequest::requestFailed(net::HttpRequest& /*request*/) {
    // orderModel is not touched here, so it may still hold an earlier order's reply.
    core::NotificationCenter::defaultCenter().post(OrderNotifications::orderRequestFailed);
}
