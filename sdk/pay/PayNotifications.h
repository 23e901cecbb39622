#pragma once

// Notifications of the SDK's pay road, posted on the default centre with no sender and no user info.
namespace PayNotifications {

// The payment succeeded (Alipay status "9000", plug-in response code "0000").
inline constexpr const char* rechargeSucceeded = "quollComrechargesucceed";
// The payment was cancelled in the Alipay app ("6001") or the plug-in answered another code.
inline constexpr const char* rechargeFailed = "quollComrechargefail";
// Internal: the open order screen closes on it.
inline constexpr const char* closePayOrderView = "notifiy_close_pay_order_view";

}  // namespace PayNotifications
