#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/ui/ScreenOnShow.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"

namespace net {
class HttpRequest;
}
class PendulumView;

// One virtual-currency purchase of the signed-in user: the balance query, a confirmation alert, then
// the deduct on the store platform or, when the balance is short, the pay centre. A deduct's result
// is posted as "quollComplatformMessage" with {"code", "msg"} of the reply as user info, for the
// embedding app. The object keeps itself alive while a request or its alert is under way.
//
// While a request runs, a wait overlay covers the key window until the request ends or the caller's
// screen begins to disappear; the confirmation alert shows only while that screen has stayed on show
// since the balance query started. A caller not on show as a request starts gets neither.
// One deduct at a time: while one is on the network, whichever purchase sent it, another purchase's
// balance query or deduct is refused with a toast, so a person who left and came back cannot pay twice.
// Main thread only.
class PayHttpRequest : public ui::AlertViewDelegate, public std::enable_shared_from_this<PayHttpRequest> {
public:
    static constexpr const char* kResultNotification = "quollComplatformMessage";
    static constexpr int kBalanceFlag = 1;
    static constexpr int kDeductFlag = 2;
    static constexpr int kBuyAlertTag = 11;
    static constexpr int kTopUpAlertTag = 12;

    // Stores the order; `window` is the caller's screen, which presents the pay centre.
    static std::shared_ptr<PayHttpRequest> initWithSerial(std::string serial, std::string productId,
                                                          std::string productName, std::string productPrice,
                                                          std::string description,
                                                          const std::shared_ptr<ui::ViewController>& window);

    // The request in flight: kBalanceFlag or kDeductFlag.
    int httpFlag = 0;
    const std::string serial, productId, productName;
    // Price in virtual currency, a decimal integer.
    const std::string productPrice;
    const std::string descript;
    // The caller's screen, held weakly: the purchase does not keep it.
    const std::weak_ptr<ui::ViewController> SWViewController;
    std::shared_ptr<PendulumView> loadingView;

    // Asks the store platform for the user's balance; the reply shows the confirmation alert.
    void inquireBalance();
    // Deducts the price from the user's balance.
    void quollDeductCenter();
    // Opens the pay centre for the account with that pay context; nothing unless all four are set.
    void showPayCenter(const std::optional<std::string>& account, const std::string& gameId,
                       const std::string& accessID, const std::string& accessType);

    void requestFinished(net::HttpRequest& request);
    void requestFailed(net::HttpRequest& request);
    // "购买" (index 0) of the buy alert deducts; "充值" (index 0) of the top-up alert opens the pay centre.
    void didDismissWithButtonIndex(ui::AlertView& alert, int buttonIndex) override;

    struct PassKey {
        explicit PassKey() = default;
    };
    PayHttpRequest(PassKey, std::string serial, std::string productId, std::string productName,
                   std::string productPrice, std::string description, std::weak_ptr<ui::ViewController> window);

private:
    void send(const std::shared_ptr<net::HttpRequest>& request);
    // Toasts the refusal and answers true while a deduct is on the network.
    bool refusedWhileDeducting() const;
    void requestEnded();
    bool callerOnShow() const;
    void startLoading();
    void stopLoading();
    void balanceReceived(const core::Value& reply);
    void deductReceived(const core::Value& reply);
    void showFailure();

    // Set while the alert is up: the alert holds its delegate weakly.
    std::shared_ptr<PayHttpRequest> alertKeepAlive_;
    // The caller's screen as the latest request started; nothing for a purchase without a screen.
    std::optional<ScreenOnShow> caller_;
};
