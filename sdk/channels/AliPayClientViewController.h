#pragma once

#include <memory>

#include "platform/core/Value.h"
#include "sdk/channels/PayChannelScreen.h"

// The pay centre's Alipay app channel (200), presented by the pay centre: the amount cards or a
// typed amount, the amount checks, the order and its order screen, then the Alipay app. Its result
// leaves as PayNotifications::rechargeSucceeded or rechargeFailed; a finished or cancelled payment
// asks the pay centre to close the screen (OrderNotifications::closeOrderView). Main thread only.
class AliPayClientViewController : public PayChannelScreen {
public:
    static constexpr const char* kNibName = "iPhoneAlipayClientView";

    AliPayClientViewController();

    void viewDidLoad() override;
    // The pay button: the checks, then the order.
    void startAlipayClientPay();
    // "Pay" on the order screen: the order goes to the Alipay app.
    void gotoAlipay();
    void handOff() override { gotoAlipay(); }
    // The back button, and the end of a finished or cancelled payment.
    void backToPayWayWindow();

    void requestFinished(const std::optional<core::Value>& reply) override;

private:
    void alipayFinished(const core::Value& resultDic);
    void closeOrderScreen();
};
