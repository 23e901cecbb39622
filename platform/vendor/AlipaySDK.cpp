#include "platform/vendor/AlipaySDK.h"

#include <utility>

#include "platform/net/Url.h"

namespace vendor {

AlipaySDK& AlipaySDK::defaultService() {
    static AlipaySDK service;
    return service;
}

void AlipaySDK::payOrder(const std::string& orderString, const std::string& fromScheme, Callback callback) {
    orders_.push_back(Order{orderString, fromScheme});
    pending_ = std::move(callback);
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
    // A waiting payment hears its own result once; the stand-by callback serves a return after
    // the app was restarted.
    if (auto callback = std::exchange(pending_, nullptr)) {
        callback(result);
    } else if (standbyCallback) {
        standbyCallback(result);
    }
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
