#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Date.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/TabBarController.h"
#include "platform/vendor/PushClient.h"
#include "shell/web/WebAppServices.h"

namespace net {
class HttpRequest;
}
namespace ui {
class AlertView;
class ScrollView;
class ViewController;
class Window;
}  // namespace ui

class CustomNavigationController;
class HTTPCommunication;
class TopTabPageViewController;

// The application delegate: starts the app in a fixed order (window, user agent, passport
// configuration, push, hot patch, analytics and share clients, the three tabs, the guide pages,
// the store-and-pay SDK, the launch advertisement), and receives what the platform hands the app
// afterwards: pushes, URLs opened by the payment app, the quick action and tab selections. It
// also hands payments started by web pages to the SDK and opens home-page links. Main thread.
class AppDelegate : public ui::ApplicationDelegate,
                    public ui::TabBarControllerDelegate,
                    public vendor::PushClientDelegate,
                    public WebAppServices,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    // The quick action that shares the app.
    static constexpr const char* kShareShortcutType = "-11.UITouchText.share";
    // The guide pages ("intro_1" to "intro_4"); the last one carries the way in.
    static constexpr int kGuidePages = 4;

    // The application's delegate when it is an AppDelegate; nothing before launch or in tests that
    // launch another delegate.
    static std::shared_ptr<AppDelegate> shared();

    // Application life.
    bool didFinishLaunchingWithOptions(ui::Application& application, const core::Value& options) override;
    void applicationDidBecomeActive(ui::Application& application) override;
    void applicationDidEnterBackground(ui::Application& application) override;
    // Payment and authorisation results of the payment app ("safepay", "platformapi"), taken only on
    // the app's own scheme and from the payment app named in the settings; anything else answers false.
    bool openURL(ui::Application& application, const std::string& url, const std::string& sourceApplication,
                 const core::Value& annotation) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(ui::Application& application,
                                                          const core::Bytes& token) override;
    void didReceiveRemoteNotification(ui::Application& application, const core::Value& userInfo) override;
    void didReceiveRemoteNotificationWithFetch(ui::Application& application, const core::Value& userInfo,
                                               std::function<void(ui::BackgroundFetchResult)> completion) override;
    void performActionForShortcutItem(ui::Application& application, const ui::ShortcutItem& item,
                                      std::function<void(bool)> completion) override;

    // Tab bar: records that the user picked a tab.
    bool shouldSelectViewController(ui::TabBarController& tabBarController, ui::ViewController& controller) override;

    // Push client: a message over its own connection goes back to it as a received push.
    void miPushReceiveNotification(const core::Value& data) override;

    // Web pages: the pay hand-off (the SDK's order screen over the selected tab's screen), analytics
    // events, the share client's sheet and sign-out's clearing of the user's data (as the account
    // tab's sign-out does).
    void quollVorndalinPay(const std::optional<std::string>& account, const std::optional<std::string>& productName,
                           const std::optional<std::string>& orderNum, const std::optional<std::string>& orderMoney,
                           const std::optional<std::string>& orderSource,
                           const std::optional<std::string>& platformId) override;
    void event(const std::string& eventId) override;
    void presentShareSheet(ui::ViewController& presenter, const ShareContent& content) override;
    // Opens a link of the home page: store addresses with the system, web addresses in the web
    // container pushed on the home tab. Answers whether it opened the link. The view controller is
    // not used.
    bool handleURL(const std::optional<std::string>& url, const std::shared_ptr<ui::ViewController>& viewController,
                   const std::string& title);

    // The launch-advertisement query's reply: a code of 0 and a first entry with an "iconUrl" show
    // that picture; anything else, or no reply, shows nothing.
    void launchAdReplied(const std::optional<core::Value>& reply);
    // Builds the three tabs (home, services, account) in the tab-bar controller `tb`.
    void buildTabs();
    // Shows the launch advertisement at that image address; nothing for none or "".
    void setupStartBanner(const std::optional<std::string>& address);
    // The guide pages over the root screen, and their last page's button.
    void showIntroGuideView();
    void firstPressed();

    // Kept with the delegate though nothing in the app calls them.
    void showMainVC();
    void showLoginVC();
    // Session and cookies are cleared here on the main thread; the files of the Caches folder on a
    // worker; clearCacheSuccess runs on the main thread when the files are gone.
    void ClearCache();
    void clearCacheSuccess() {}
    // Asks the app store for the newest version; offers "更新" (opens the store page) when the
    // store's version is above this build's short version, compared part by part.
    void checkVersionWithHandle();
    // Button 0 of an alert tagged 101 opens the address kept under "ipaURL".
    void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex);
    static constexpr int kIpaAlertTag = 101;
    static std::string formateTime(const core::Date& date);
    void getNetAppChannelID() {}

    const std::shared_ptr<ui::Window>& window() const { return window_; }
    const std::shared_ptr<CustomNavigationController>& navigationController() const { return navigationController_; }
    const std::shared_ptr<CustomNavigationController>& nav1() const { return nav1_; }
    const std::shared_ptr<CustomNavigationController>& nav2() const { return nav2_; }
    const std::shared_ptr<ui::TabBarController>& tb() const { return tb_; }
    bool isEnterBackGround() const { return isEnterBackGround_; }
    const std::shared_ptr<ui::ScrollView>& guideScrollerView() const { return guideScrollerView_; }
    const std::string& trackViewUrl() const { return trackViewUrl_; }
    const std::optional<std::string>& channelID() const { return channelID_; }
    const std::shared_ptr<TopTabPageViewController>& topTabVC() const { return topTabVC_; }
    // The last version check's request.
    const std::shared_ptr<HTTPCommunication>& versionCheck() const { return versionCheck_; }
    // The launch-advertisement query of this launch.
    const std::shared_ptr<net::HttpRequest>& launchAdRequest() const { return launchAdRequest_; }

private:
    void registerUserAgent();
    void startThirdPartyClients();
    void requestLaunchAd();
    std::shared_ptr<ui::ViewController> mainPageInHomeStack() const;
    static std::string firstStartKey();

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<CustomNavigationController> navigationController_;
    std::shared_ptr<CustomNavigationController> nav1_;
    std::shared_ptr<CustomNavigationController> nav2_;
    std::shared_ptr<ui::TabBarController> tb_;
    bool isEnterBackGround_ = false;
    core::DelayedCall clearBackgroundFlag_;
    std::shared_ptr<ui::ScrollView> guideScrollerView_;
    std::string trackViewUrl_;
    std::optional<std::string> channelID_;
    std::shared_ptr<TopTabPageViewController> topTabVC_;
    std::shared_ptr<net::HttpRequest> launchAdRequest_;
    std::shared_ptr<HTTPCommunication> versionCheck_;
};
