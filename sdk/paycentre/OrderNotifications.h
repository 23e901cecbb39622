#pragma once

// Notifications of the pay centre's order road, posted on the default centre with no sender and no
// user info.
namespace OrderNotifications {

// An order-create reply arrived; the pay context's current order was replaced (or cleared when the
// reply was no JSON object) before this was posted.
inline constexpr const char* orderParamBack = "MESSAGE_ORDER_PARAM_BACK";
// An order-create request failed in transfer; the current order is unchanged.
inline constexpr const char* orderRequestFailed = "MESSAGE_ORDER_REQUEST_FAILED";

// "Pay" on the order screen, by the chosen channel: the channel screen hands the order on.
inline constexpr const char* loadAlipayClientView = "MESSAGE_LOAD_ALIPAYCLIENT_VIEW";  // 200
inline constexpr const char* loadYinLianView = "MESSAGE_LOAD_YINLIAN_VIEW";            // 198
inline constexpr const char* loadAliWebView = "MESSAGE_LOAD_ALIWEB_VIEW";              // 171
inline constexpr const char* loadCaiFuTongView = "MESSAGE_LOAD_CAIFUTONG_VIEW";        // 188
inline constexpr const char* loadSfddPayView = "MESSAGE_LOAD_SFDDPAY_VIEW";            // 203
inline constexpr const char* loadSimCardView = "MESSAGE_LOAD_SIMCARD_VIEW";            // 100 and 181
inline constexpr const char* loadCreditCardView = "MESSAGE_LOAD_CREDITCARD_VIEW";      // 197

// A presented channel screen (Alipay app, bank card) is done: the pay centre closes it.
inline constexpr const char* closeOrderView = "notifiy_close_order_view";

}  // namespace OrderNotifications
