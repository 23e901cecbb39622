#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/vendor/LTInterfaceDelegate.h"
#include "sdk/channels/PayChannelScreen.h"

// The pay centre's bank-card channel (198), the root of the bar-less navigation controller the pay
// centre presents: the amount cards or a typed amount, the amount checks, the order and its order
// screen, then the bank-card plug-in, whose screens are pushed onto that navigation controller.
// The plug-in's XML result decides: paid toasts "支付成功", closes the order screen, the channel and
// the pay centre, and posts OrderNotifications::closeOrderView, then
// PayNotifications::rechargeSucceeded; anything else
// leaves both screens for another try. The result is the plug-in's word on this device, not the
// pay service's. Main thread only.
class YinLianPayViewController : public PayChannelScreen, public vendor::LTInterfaceDelegate {
public:
    static constexpr const char* kNibName = "iPhoneYinLianPayView";
    // The order's payment parameter the plug-in is given.
    static constexpr const char* kPluginOrderKey = "unionMobilePayImprestSubmit";

    YinLianPayViewController();

    void viewDidLoad() override;
    // The pay button: the checks, then the order.
    void startYinLianPay();
    // "Pay" on the order screen: the plug-in's first screen is pushed.
    void gotoYinLianPay();
    void returnWithResult(const std::string& result) override;
    void praseXML(const std::string& xml);
    // The back button, and the end of a paid order.
    void backToPayWayWindow();

    void requestFinished(const std::optional<core::Value>& reply) override;

protected:
    void handOff() override;
};
