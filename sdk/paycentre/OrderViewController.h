#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

// The order screen of the pay centre's channels, from the interface file "iPhonePayOrderView": it
// shows the current order of the pay context and, on "pay", tells the channel screen of the chosen
// channel to hand the order on (OrderNotifications::load...). It is laid over a channel screen's
// view, not presented. Main thread only.
class OrderViewController : public ui::ViewController {
public:
    static constexpr const char* kNibName = "iPhonePayOrderView";

    OrderViewController();

    // Makes the order screen and adds its view on top of `screenView`. The screen keeps itself
    // alive while its view stays in that tree: until goBackTo, or until the view leaves its window.
    static std::shared_ptr<OrderViewController> showOver(const std::shared_ptr<ui::View>& screenView);

    // Outlets of the interface file.
    std::shared_ptr<ui::Label> titleLabel, orderNo, product, productAccount, payMoney, needPayMoney;
    std::shared_ptr<ui::Button> backBtn, payBtn;

    // Fills the labels from the current order and the chosen channel's name.
    void viewDidLoad() override;
    // Closes the order screen.
    void goBackTo();
    // Posts the "pay" notification of the chosen channel; an unknown channel posts nothing. The
    // screen stays open: the channel closes or covers it.
    void goPayment();

private:
    void releaseWhenDetached();

    std::shared_ptr<OrderViewController> keepAlive_;
};
