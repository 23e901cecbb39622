#pragma once

#include <memory>
#include <optional>

#include "account/gesture/GestureInputDelegate.h"
#include "common/ui/BlockingIndicator.h"
#include "common/ui/NoNetworkView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/core/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"
#include "services/balance/BalanceSceneView.h"

// The balance screen: the signed-in subscriber's phone, name and plan, remaining voice, text
// messages and data, the caller-ID state, and the virtual-currency balance on the ring gauge; two
// buttons open the bill-detail and quick-charge pages. Pushed by the home tab's quick bar and the
// services tab, from the storyboard registry.
//
// The load (run when the view loads, and again by the no-network view's retry) sends six requests
// at once under the blocking indicator (gone with the screen, if it goes first) and, when all have
// answered, fills the screen from the user info, balance and resource replies (the three order lists
// are not read) and writes the companion extension's figures. It is loaded once per view load,
// never on reappearance. The buttons and the "QZLogout" observer ("hide the indicator, back to the
// root") are wired by the first load that finds the network. A load where none of the three read
// replies came back shows the no-network view too, whose retry loads again. Main thread only.
class BalanceScene : public ui::ViewController, public GestureInputDelegate, public ui::AlertViewDelegate {
public:
    static constexpr const char* kStoryboardName = "Account";
    static constexpr const char* kStoryboardIdentifier = "BalanceScene";
    static constexpr const char* kAnalyticsEvent = "chahuafei";
    static constexpr const char* kBillDetailPage = "/mobile/bill_detail.html";
    static constexpr const char* kQuickChargePage = "/mcharge/qcharge.html";
    static constexpr const char* kCallerIdOff = "未开通";
    static constexpr const char* kCallerIdOffCaption = "来电显示";
    static constexpr const char* kCallerIdOnCaption = "来显到期日期";
    static constexpr const char* kCallerIdOnColour = "2acb88";
    // The ring fill: this much more of the ring every interval.
    static constexpr double kFillStep = 0.05;
    static constexpr double kFillInterval = 0.05;

    BalanceScene() = default;
    ~BalanceScene() override;

    // The storyboard scene's outlets, made by loadView.
    std::shared_ptr<HsProfitRatePieWidgets> balanceV() const { return sceneView().balanceV(); }
    std::shared_ptr<ui::Label> mobileLbl() const { return sceneView().mobileLbl(); }
    std::shared_ptr<ui::Label> userNameLbl() const { return sceneView().userNameLbl(); }
    std::shared_ptr<ui::Label> cardNameLbl() const { return sceneView().cardNameLbl(); }
    std::shared_ptr<ui::Label> yuxinLbl() const { return sceneView().yuxinLbl(); }
    std::shared_ptr<ui::Label> duanxinLbl() const { return sceneView().duanxinLbl(); }
    std::shared_ptr<ui::Label> liuliangLbl() const { return sceneView().liuliangLbl(); }
    std::shared_ptr<ui::Label> liuliangDescLbl() const { return sceneView().liuliangDescLbl(); }
    std::shared_ptr<ui::Label> laixianLbl() const { return sceneView().laixianLbl(); }
    std::shared_ptr<ui::Label> laixianDescLBl() const { return sceneView().laixianDescLBl(); }
    std::shared_ptr<ui::Button> detailButton() const { return sceneView().detailButton(); }
    std::shared_ptr<ui::Button> chargeButton() const { return sceneView().chargeButton(); }
    // The no-network view of the latest offline load, or nothing.
    std::shared_ptr<NoNetworkView> noNetworkView() const { return noNetworkView_; }

    // The ring fill's state: its timer while it runs, and the progress it runs up to.
    std::shared_ptr<core::Timer> timer() const { return timer_; }
    bool isRunning() const { return isRunning_; }
    bool didStart() const { return didStart_; }
    bool didFinish() const { return didFinish_; }
    double lastprogressValue() const { return lastprogressValue_; }
    void setLastprogressValue(double value) { lastprogressValue_ = value; }

    void loadView() override;
    void viewDidLoad() override;
    // Analytics, the full ring, then either the no-network view or the six requests.
    void load();
    // Fills the screen from one load's replies (each a reply or nothing) and writes the shared figures.
    void showReplies(const std::optional<core::Value>& userInfo, const std::optional<core::Value>& balance,
                     const std::optional<core::Value>& resource);

    // Empties the ring and fills it again up to where it stood, a step every 0.05 s (the first at
    // once); nothing while a fill runs.
    void startAnimation();
    void timerFired();

    // Button 1 of an alert this screen is the delegate of opens the gesture setting screen (new pattern).
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;
    // A right gesture opens the bill-detail page.
    void inputGestureFinished() override;

private:
    const BalanceSceneView& sceneView() const { return *sceneView_; }
    std::weak_ptr<BalanceScene> weakSelf();
    void subscribeOnce();
    // The no-network view over the screen; its retry hides it and loads again.
    void showNoNetwork();
    void sendRequests();
    void showUserInfo(const std::optional<core::Value>& reply);
    void showResources(const std::optional<core::Value>& reply);
    void showCallerId(const std::optional<core::Value>& reply);
    void showBalance(const std::optional<core::Value>& reply);
    void pushWebPage(const std::string& title, const std::string& path);

    std::shared_ptr<BalanceSceneView> sceneView_;
    std::shared_ptr<NoNetworkView> noNetworkView_;
    BlockingIndicator loading_;
    bool subscribed_ = false;
    core::Observation logoutObservation_;
    std::shared_ptr<core::Timer> timer_;
    bool isRunning_ = false;
    bool didStart_ = false;
    bool didFinish_ = false;
    double lastprogressValue_ = 0;
};
