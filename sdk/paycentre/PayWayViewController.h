#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "sdk/paycentre/PayWayModel.h"

namespace net {
class HttpRequest;
}

// The pay centre, from the interface file "iPhonePayWayView": it loads the channel script of the web
// platform, lists the channels the SDK supports (200, 100 and 198, in script order) and opens the
// chosen channel's screen from PayChannelRegistry. The script is read as JSON data only. It is
// presented; the back button and an unreadable script dismiss it. Main thread only.
class PayWayViewController : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr const char* kNibName = "iPhonePayWayView";

    PayWayViewController();
    // A script still on its way is cancelled.
    ~PayWayViewController() override;

    // Stores the pay context for the account (payFrom "1", area "0", and the least charge when
    // given) and presents a pay centre over `presenter`, animated. Nothing happens unless all four
    // values are set and not empty; answers whether the context was stored.
    static bool showPayCenter(const std::optional<std::string>& account, const std::optional<std::string>& gameId,
                              const std::optional<std::string>& accessId, const std::optional<std::string>& accessType,
                              std::optional<int> leastCharge, const std::shared_ptr<ui::ViewController>& presenter);

    // The channels shown.
    std::vector<PayWayModel> data;
    // The channel screen opened last (for 198 its navigation controller); kept until replaced.
    std::shared_ptr<ui::ViewController> pSubPayViewController;
    // Outlets of the interface file.
    std::shared_ptr<ui::View> headView;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::Button> backButton;

    void viewDidLoad() override;
    // Covers the screen with the loading overlay and asks for the channel script.
    void startRequestPayWay();
    void requestFinished(net::HttpRequest& request);
    // The script's reply as read (nothing when it was no JSON object): removes the overlay, then
    // lists the supported channels, or toasts and closes the pay centre when there is no script.
    void showChannels(const std::optional<core::Value>& script);
    // A script that could not be fetched: the toast, and in the list's place a note with a button
    // that asks again (retryButton).
    void requestFailed(net::HttpRequest& request);
    // The note's button while the note is shown.
    const std::shared_ptr<ui::Button>& retryButton() const { return retryButton_; }

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
    // Makes the row's channel the pay context's channel and opens its screen.
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

    // Openers, one per channel. Presented: the Alipay app, and the bank card in a navigation
    // controller without a bar. The others are laid over the pay centre and close themselves.
    void alipayClientPay(const std::string& extra);
    void yinLianPay(const std::string& extra);
    // "2" relabels the one-card screen as the virtual-currency recharge card.
    void QuollOneCardPay(const std::string& extra);
    void alipayWebpagePay(const std::string& extra);
    void CaiFuTongPay(const std::string& extra);
    void MobileCardPay(const std::string& extra);
    void messagePay(const std::string& extra);
    // The credit card has no screen.
    void creditCardPay(const std::string& extra);

    // A presented channel screen finished: it closes and the pay centre shows again.
    void closeOrderView();
    // Closes the pay centre.
    void backToMainWindow();

private:
    std::shared_ptr<ui::ViewController> channelScreen(int plateId);
    void presentChannel(int plateId);
    void layOverChannel(int plateId);
    // The area query of a pay centre opened for an area (payFrom 2); blocks until its reply.
    void requestArea();

    // Removes the note and asks for the script again.
    void retryRequestPayWay();

    std::shared_ptr<ui::View> retryNote_;
    std::shared_ptr<ui::Button> retryButton_;
    core::Observation closeObservation_;
    std::weak_ptr<net::HttpRequest> scriptRequest_;
};
