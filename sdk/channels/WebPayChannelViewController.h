#pragma once

#include <memory>
#include <string>

#include "sdk/channels/PayChannelScreen.h"
#include "sdk/channels/WebViewController.h"

// What sets the two web pay channels apart.
struct WebPayChannel {
    int plateId;
    const char* nibName;
    const char* title;
    // The order screen's "pay" for this channel.
    const char* handOffNotification;
    const char* pageTitle;
    // The pay page uses the tablet's web page nib on a tablet.
    bool padPageNib;
    // A failed amount-card query lets the screen take touches again.
    bool reenablesTouchesOnFailure;

    // Alipay's web page (171) and TenPay (188).
    static const WebPayChannel& alipayWebpage();
    static const WebPayChannel& caiFuTong();
};

// A pay centre channel that pays on the provider's web page: the amount cards, the order and its
// order screen, then the order's pay page in the SDK's web page screen. The nib's captions, pay
// value and pay button stay hidden until the amount cards arrive. The payment's outcome is not
// learnt here. The pay centre lays the screen's view over itself; the screen closes by removing it.
// Main thread only.
class WebPayChannelViewController : public PayChannelScreen {
public:
    explicit WebPayChannelViewController(const WebPayChannel& channel);

    const WebPayChannel& channel() const { return channel_; }

    // The order's "payUrl" and "paymentParams" once the order screen's "pay" came.
    std::string payUrl;
    core::Value params;

    void viewDidLoad() override;
    // The pay area 180 points below the grid's top edge on a phone (400 on a tablet).
    void adjustPayView() override;
    // The pay button: the order for the chosen card.
    void startPay();
    // "Pay" on the order screen: the pay page over the order screen.
    void loadPayMentView();
    void handOff() override { loadPayMentView(); }
    // The pay page that was opened last.
    const std::shared_ptr<WebViewController>& webPage() const { return webPage_; }
    void backToPayWayWindow();

    void requestFinished(const std::optional<core::Value>& reply) override;
    void requestFailed() override;

private:
    void showOutlets();

    const WebPayChannel& channel_;
    std::shared_ptr<WebViewController> webPage_;
};
