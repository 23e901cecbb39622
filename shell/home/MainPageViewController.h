#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/gesture/GestureInputDelegate.h"
#include "common/ui/BlockingIndicator.h"
#include "common/ui/ScreenOnShow.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "shell/home/JCTopic.h"
#include "shell/home/JCTopicDelegate.h"
#include "shell/home/MainGoodsShowView.h"
#include "shell/home/MainPageViewModel.h"

namespace ui {
class AlertView;
}

// The first screen of the home tab, alive for the whole process: banner carousel, quick bar,
// service grid and goods list in one scroll area, with scan, hotline and message buttons in the
// navigation bar, a no-network bar, the pop-up advertisement and the review prompt. It also runs the
// operator stage of the sign-in whenever a passport sign-in succeeds ("LoginInfo").
//
// Observes from view load on: "kCHARE_SUCCESS_NOTIFICATION", "LoginInfo",
// "BBShowLaunchAdDetailNotification", "BBLaunchAdRemoveNotification", "QZLoginFailed",
// "UN_READ_MESSAGE_COUNT" and the network monitor. Posts "QZLogout" after an operator sign-in the service refused
// and "VxcLoginSucceedNotification" once a successful one has loaded the card's switches.
class MainPageViewController : public ui::ViewController, public JCTopicDelegate, public GestureInputDelegate {
public:
    // Where the application delegate finds this screen.
    static constexpr const char* kStoryboardName = "Main";
    static constexpr const char* kStoryboardIdentifier = "MainPageViewController";
    // The pop-up advertisement goes by itself this long after it showed.
    static constexpr double kPopupSeconds = 3.0;

    MainPageViewController() = default;
    ~MainPageViewController() override;

    // Page parts, made by viewDidLoad.
    const std::shared_ptr<JCTopic>& adjcTopic() const { return adjcTopic_; }
    const std::shared_ptr<ui::PageControl>& adPageControl() const { return adPageControl_; }
    const std::shared_ptr<ui::View>& menusBTView() const { return menusBTView_; }
    const std::shared_ptr<ui::View>& menuBottemView() const { return menuBottemView_; }
    const std::shared_ptr<ui::View>& noNetworkView() const { return noNetworkView_; }
    const std::shared_ptr<ui::Label>& unreadLabel() const { return unreadLabel_; }
    const std::shared_ptr<ui::Button>& qrCodeBtn() const { return qrCodeBtn_; }
    const std::shared_ptr<ui::Button>& phoneButton() const { return phoneButton_; }
    const std::shared_ptr<ui::Button>& messageButton() const { return messageButton_; }
    const std::shared_ptr<ui::ScrollView>& contentScroll() const { return contentScroll_; }
    const std::shared_ptr<MainGoodsShowView>& goodShowView() const { return goodShowView_; }
    const std::shared_ptr<ui::RefreshHeader>& refreshHeader() const { return refreshHeader_; }
    MainPageViewModel& mainpageVM() { return mainpageVM_; }

    // The page the gesture-lock callback opens; nothing in the app sets it.
    std::optional<std::string> jumpUrl;
    // The passport user name of the last "LoginInfo".
    std::optional<std::string> userName;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Banner.
    void initJCTopic();
    void didClick(const core::Value& item) override;
    void currentPage(std::int32_t page, std::uint64_t total) override;

    // The pop-up advertisement: the first entry of a successful reply, delivered only then, and
    // shown once its picture has loaded if the page is still on show since it was `asked` for.
    void queryHomeAd(std::function<void(const core::Value& ad)> deliver);
    void showHomeAd(const core::Value& ad, const ScreenOnShow& asked);

    // Network.
    void updateInterfaceWithReachability(const net::Reachability& reachability);
    void didPressNoNetworkView();

    // The operator stage of the sign-in, from a "LoginInfo" user info {"username", "password"}.
    void sdkLoginNotification(const core::Value& userInfo);

    // Shortcuts (built by viewDidLoad).
    void initMenus();
    void setupBottomMenu();
    void drawLines();
    // The gate every shortcut passes: sign in first where the item asks for it.
    void gate(std::uint64_t menuID, const core::Value& item, bool quickBar);
    // What a grid item and a quick-bar item do once past the gate.
    void extracted_method2(std::uint64_t menuID, const core::Value& item);
    void extracted_method1(std::uint64_t menuID, const core::Value& item);

    // Header actions.
    void didPressScan();
    void didPressPhone();
    void didPressMessage();
    void popReviewToastView();
    void callKeFu();
    void dismissKeFu();
    // Gesture-lock callbacks: an alert tagged kGestureAlertTag offers to set a gesture password.
    static constexpr int kGestureAlertTag = 999;
    void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex);
    void inputGestureFinished() override;

    // The address behind a shortcut's page path, the forum's sign-on page and the SIM-change page
    // for a query reply.
    static std::string pageURL(const std::string& path);
    static std::string forumURL();
    static std::string simChangePage(const std::optional<core::Value>& reply);

private:
    void buildHeader();
    void buildNoNetworkBar(double screenWidth);
    void buildShortcutRow(const std::shared_ptr<ui::View>& container, const core::Value& items, bool quickBar);
    void observeGoodsList();
    void requestDisplaySwitches();
    void subscribeToNotifications();
    void showUnreadCount(std::size_t count);
    void pushWebPage(std::optional<std::string> title, std::optional<std::string> address);
    void pushScene(const std::string& storyboard, const std::string& identifier, bool hidesBottomBar);
    // Asks for the subscriber's SIM order; its reply opens the page for it while this page is still on show.
    void checkSimChange(const core::Value& item);
    void showHotlineAlert();
    void openHotline();
    std::weak_ptr<MainPageViewController> weakSelf();
    // Keeps a request the page started, so that a page that goes (it never does in the app) ends
    // what it asked for instead of leaving it to answer nobody.
    void track(const std::shared_ptr<net::HttpRequest>& request);

    std::shared_ptr<JCTopic> adjcTopic_;
    std::shared_ptr<ui::View> menusBTView_;
    std::shared_ptr<ui::View> menuBottemView_;
    std::shared_ptr<ui::View> noNetworkView_;
    std::shared_ptr<ui::PageControl> adPageControl_;
    std::shared_ptr<ui::Button> qrCodeBtn_;
    std::shared_ptr<ui::Button> phoneButton_;
    std::shared_ptr<ui::Button> messageButton_;
    std::shared_ptr<ui::Label> unreadLabel_;
    MainPageViewModel mainpageVM_;
    std::shared_ptr<ui::ScrollView> contentScroll_;
    std::shared_ptr<MainGoodsShowView> goodShowView_;
    std::shared_ptr<ui::RefreshHeader> refreshHeader_;
    // Height of the goods list as last placed.
    float goodsHeight_ = 0;
    std::vector<core::Observation> observations_;
    std::vector<std::weak_ptr<net::HttpRequest>> requests_;
    std::uint64_t reachabilityObserver_ = 0;
    BlockingIndicator simQuery_;
};
