/*
 * Starts the application and answers the platform's callbacks. didFinishLaunchingWithOptions
 * builds the window, sets the web user agent and starts the push, hot patch, analytics and share
 * clients. It then builds the three-tab controller `tb_`, which the root view, the guide pages and
 * the launch advertisement all sit on. isEnterBackGround_ is set on entering the background and
 * cleared one second after activation. While it is set, an arriving push switches to the account
 * tab and asks for the message scene. Delayed callbacks hold the delegate only through
 * weak_from_this and lock it before touching its members.
 */
#include "shell/app/AppDelegate.h"

#include <iostream>

#include "account/passport/QZComplatform.h"
#include "common/net/HTTPCommunication.h"
#include "common/net/HTTPLogicDataBuilder.h"
#include "common/session/CurrentSession.h"
#include "common/session/Utils.h"
#include "common/ui/HUD.h"
#include "common/util/GToolUtil.h"
#include "platform/core/Bundle.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/CookieStore.h"
#include "platform/net/Url.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/Window.h"
#include "platform/vendor/ActivityViewController.h"
#include "platform/vendor/AlipaySDK.h"
#include "platform/vendor/AnalyticsClient.h"
#include "platform/vendor/AppStoreLookup.h"
#include "platform/vendor/HotPatchClient.h"
#include "platform/vendor/ShareClient.h"
#include "platform/web/WebView.h"
#include "sdk/core/VxComPlatform.h"
#include "services/messages/MessageModel.h"
#include "shell/app/AppLook.h"
#include "shell/app/AppScenes.h"
#include "shell/app/BBLaunchAdMonitor.h"
#include "shell/app/CustomNavigationController.h"
#include "shell/app/TopTabPageViewController.h"
#include "shell/web/AdWebViewController.h"
#include "shell/web/WebBridge.h"

namespace {

// Delays are in seconds. Tab index 2 is the account tab, the third one set in buildTabs.
constexpr double kLaunchAdSeconds = 3;
constexpr double kBackgroundFlagSeconds = 1.0;
constexpr double kGotoMessageDelaySeconds = 0.5;
constexpr int kAccountTabIndex = 2;

// This version string keys the guide-page flag, ends the user agent, is reported to analytics and
// is compared against the store's version.
std::string shortVersion() { return core::Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleShortVersionString"); }

// Reads a text value from the app's settings by dotted path, such as "share.weChat.appId".
std::string setting(std::string_view path) { return core::Settings::shared().text(path); }

// Falls back to a plain ViewController when the storyboard or scene is missing, so every tab still
// gets a non-null root.
std::shared_ptr<ui::ViewController> instantiate(const char* storyboard, const char* identifier) {
    auto board = ui::Storyboard::storyboardWithName(storyboard);
    auto scene = board ? board->instantiateViewControllerWithIdentifier(identifier) : nullptr;
    return scene ? scene : std::make_shared<ui::ViewController>();
}

// The title doubles as the image name stem: "服务" loads "服务_normal" and "服务_selected".
void setTabItem(ui::ViewController& controller, const std::string& title) {
    auto item = std::make_shared<ui::TabBarItem>();
    item->title = title;
    item->image = ui::Image::imageNamed(title + "_normal");
    item->selectedImage = ui::Image::imageNamed(title + "_selected");
    controller.setTabBarItem(std::move(item));
}

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    return std::dynamic_pointer_cast<AppDelegate>(ui::Application::sharedApplication().delegate());
}

std::string AppDelegate::firstStartKey() { return shortVersion() + "_firstStart"; }

bool AppDelegate::didFinishLaunchingWithOptions(ui::Application& application, const core::Value& /*options*/) {
    // Looks and placeholder scenes are installed before buildTabs instantiates any storyboard
    // scene.
    AppLook::install();
    AppScenes::registerPlaceholders();

    window_ = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
    registerUserAgent();
    QZComplatform::setDebug("false");
    vendor::PushClient::shared().registerMiPush(weak_from_this(), 0, true);
    vendor::HotPatchClient::shared().startWithAppKey(setting("hotPatch.appKey"), true);
    application.cancelAllLocalNotifications();
    application.applicationIconBadgeNumber = 0;
    startThirdPartyClients();
    // buildTabs must run before the next lines, because both the root view controller and
    // showIntroGuideView use tb_.
    buildTabs();

    window_->setRootViewController(tb_);
    window_->setBackgroundColor(ui::Color::whiteColor());
    // The guide shows until firstPressed stores this key. "FirstLaunch", by contrast, is written
    // on every launch.
    if (!core::UserDefaults::standard().boolForKey(firstStartKey())) showIntroGuideView();
    core::UserDefaults::standard().setBool(true, "FirstLaunch");
    VxComPlatform::quollInit("1", "998", "1.0.0");
    // The request is sent before the window is visible; its reply is handled in launchAdReplied.
    requestLaunchAd();
    window_->makeKeyAndVisible();
    return true;
}

void AppDelegate::registerUserAgent() {
    // The agent a web view would report, read without starting the web engine for it.
    const auto agent = web::WebView::defaultUserAgent() + " VorndalIOS " + shortVersion();
    // The agent looks like "<web engine agent> VorndalIOS 2.1.0" and is registered as a default
    // value.
    core::UserDefaults::standard().registerDefaults(core::Value{{"UserAgent", agent}});
}

void AppDelegate::startThirdPartyClients() {
    const auto analyticsKey = setting("analytics.appKey");
    auto& analytics = vendor::AnalyticsClient::shared();
    analytics.startWithAppkey(analyticsKey, 1, channelID_);
    analytics.setAppVersion(shortVersion());
    analytics.setCrashReportEnabled(false);

    auto& share = vendor::ShareClient::shared();
    const auto shareUrl = setting("share.url");
    // The analytics key also serves as the share client's app key, and both social platforms share
    // one share URL.
    share.setAppKey(analyticsKey);
    share.setWXAppId(setting("share.weChat.appId"), setting("share.weChat.appSecret"), shareUrl);
    share.setQQWithAppId(setting("share.qq.appId"), setting("share.qq.appKey"), shareUrl);
    share.setSupportWebView(true);

    // Passes only a weak reference to the delegate.
    WebBridge::sharedBridge()->setAppServices(weak_from_this());
}

void AppDelegate::buildTabs() {
    // The home page becomes the root of navigationController_, the stack that handleURL,
    // showMainVC and mainPageInHomeStack work on.
    auto home = instantiate(AppScenes::kMainStoryboard, AppScenes::kMainPageScene);
    // The pager slot is never filled, so this hands the home page to nobody.
    if (topTabVC_) topTabVC_->setViewControllersArray({home});
    navigationController_ = std::make_shared<CustomNavigationController>(home);

    auto account = instantiate(AppScenes::kAccountStoryboard, AppScenes::kAccountScene);
    nav1_ = std::make_shared<CustomNavigationController>(instantiate(AppScenes::kServiceStoryboard, AppScenes::kServiceScene));
    nav2_ = std::make_shared<CustomNavigationController>(account);

    setTabItem(*navigationController_, "首页");
    setTabItem(*nav1_, "服务");
    setTabItem(*nav2_, "我的");

    tb_ = std::make_shared<ui::TabBarController>();
    // This order fixes the tab indices: 0 home, 1 services, 2 account. kAccountTabIndex depends on
    // it.
    tb_->setViewControllers({navigationController_, nav1_, nav2_});
    // shared_from_this requires the delegate to be owned by a shared_ptr already.
    tb_->delegate = std::static_pointer_cast<ui::TabBarControllerDelegate>(shared_from_this());
    tb_->tabBar()->setTintColor(ui::Color{1, 0, 0, 1});
}

void AppDelegate::requestLaunchAd() {
    // The request is kept in launchAdRequest_. Its callback does nothing once the delegate is
    // gone.
    launchAdRequest_ = HTTPLogicDataBuilder::requestWithData(core::Value::object(), HTTPLogicDataBuilder::baseURL() + "/platform/index/4/0",
                                          HTTPLogicDataBuilder::methodGet,
                                          [weak = weak_from_this()](std::optional<core::Value> reply) {
                                              if (auto self = weak.lock()) self->launchAdReplied(reply);
                                          });
}

void AppDelegate::launchAdReplied(const std::optional<core::Value>& reply) {
    // A reply such as {"code":0,"value":[{"iconUrl":"a"}]} shows "a". A missing code is accepted,
    // and only a present non-zero code rejects the reply.
    if (!reply || !reply->is_object()) return;
    const auto* code = core::member(*reply, "code");
    const auto* value = core::member(*reply, "value");
    if ((code && core::intValue(*code) != 0) || !value || !value->is_array() || value->empty()) return;
    const auto icon = core::stringMember(value->front(), "iconUrl");
    // Only the first entry of "value" is used, and an empty iconUrl shows nothing.
    if (icon && !icon->empty()) setupStartBanner(icon);
}

void AppDelegate::setupStartBanner(const std::optional<std::string>& address) {
    // The advertisement is drawn over the root view, so it needs both a window and a root view
    // controller.
    if (!address || address->empty() || !window_ || !window_->rootViewController()) return;
    BBLaunchAdMonitor::defaultMonitor().showAdAtPath(*address, window_->rootViewController()->view(), kLaunchAdSeconds);
}

void AppDelegate::showIntroGuideView() {
    const auto screen = ui::Screen::mainScreen().bounds();
    const double width = screen.size.width;
    const double height = screen.size.height;
    guideScrollerView_ = std::make_shared<ui::ScrollView>(screen);
    guideScrollerView_->pagingEnabled = true;
    // The content is four screens wide, one page per image.
    guideScrollerView_->setContentSize({width * kGuidePages, 0});
    for (int page = 0; page < kGuidePages; ++page) {
        auto image = std::make_shared<ui::ImageView>(ui::Image::imageNamed("intro_" + std::to_string(page + 1)));
        image->setFrame({page * width, 0, width, height});
        guideScrollerView_->addSubview(image);
        // Only the last page gets the entry button.
        if (page != kGuidePages - 1) continue;
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        // The button is centred horizontally, since 0.22 + 0.56 + 0.22 = 1. On a 320×568 screen,
        // page 3 gives x = 1030.4, y ≈ 486.9, w = 179.2, h ≈ 40.6.
        button->setFrame({width * (page + 0.22), height * 6 / 7, width * 0.56, height / 14});
        button->setBackgroundImage(ui::Image::imageNamed("intro_btn"), ui::ControlStateNormal);
        button->addTarget(
            [weak = weak_from_this()](ui::Control&) {
                if (auto self = weak.lock()) self->firstPressed();
            },
            ui::ControlEventTouchUpInside);
        guideScrollerView_->addSubview(button);
    }
    // Added over the tab controller's view, so it covers the tabs until firstPressed removes it.
    tb_->view()->addSubview(guideScrollerView_);
}

void AppDelegate::firstPressed() {
    // The local copy lets the animation and completion act on this guide even if the member
    // changes meanwhile.
    auto guide = guideScrollerView_;
    if (!guide) return;
    ui::View::animate(
        0.8,
        [guide] {
            auto frame = guide->frame();
            // Collapses the width to zero over 0.8 s, keeping y and height.
            guide->setFrame({0, frame.origin.y, 0, frame.size.height});
        },
        [weak = weak_from_this(), guide](bool) {
            // The key is stored only after the animation ends. The member is reset only if it
            // still holds this guide, so a newer guide is kept.
            core::UserDefaults::standard().setBool(true, firstStartKey());
            guide->removeFromSuperview();
            if (auto self = weak.lock(); self && self->guideScrollerView_ == guide) self->guideScrollerView_.reset();
        });
}

void AppDelegate::applicationDidBecomeActive(ui::Application& application) {
    application.cancelAllLocalNotifications();
    application.applicationIconBadgeNumber = 0;
    // Cancelling keeps at most one clear pending.
    clearBackgroundFlag_.cancel();
    // A push arriving in the second after activation, as when the app is opened from a
    // notification, still sees the flag set.
    clearBackgroundFlag_ = core::RunLoop::main().postDelayed(kBackgroundFlagSeconds, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->isEnterBackGround_ = false;
    });
}

void AppDelegate::applicationDidEnterBackground(ui::Application& /*application*/) {
    // A clear still pending from the last activation would hide this stay in the background.
    clearBackgroundFlag_.cancel();
    isEnterBackGround_ = true;
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(ui::Application& /*application*/,
                                                                   const core::Bytes& token) {
    vendor::PushClient::shared().bindDeviceToken(token);
}

void AppDelegate::didReceiveRemoteNotification(ui::Application& /*application*/, const core::Value& userInfo) {
    vendor::PushClient::shared().handleReceiveRemoteNotification(userInfo);
}

void AppDelegate::didReceiveRemoteNotificationWithFetch(ui::Application& /*application*/, const core::Value& userInfo,
                                                        std::function<void(ui::BackgroundFetchResult)> completion) {
    // Only "title", "message" and "date" are copied; keys missing from the push are left out.
    core::Value message = core::Value::object();
    for (const char* key : {"title", "message", "date"}) {
        if (const auto* value = core::member(userInfo, key)) message[key] = *value;
    }
    // The message's own words stay out of it: a push may carry what no log should keep.
    if (const auto error = MessageModel::sharedInstance().saveNanoObject(message)) {
        // Logs the error's domain, code and message.
        std::cerr << "vorndal: a push message could not be stored (" << error->domain << " " << error->code << ": "
                  << core::stringMember(error->userInfo, "message").value_or("no reason given") << ")\n";
    }
    auto& center = core::NotificationCenter::defaultCenter();
    // Needs both the flag and the tab controller. The tab switches at once, and the message scene
    // is requested 0.5 s later.
    if (isEnterBackGround_ && tb_) {
        tb_->setSelectedIndex(kAccountTabIndex);
        // For this app's tabs only: an app gone meanwhile opens no message centre.
        core::RunLoop::main().postDelayed(kGotoMessageDelaySeconds, [weak = weak_from_this()] {
            if (weak.lock()) core::NotificationCenter::defaultCenter().post("GOTO_MESSAGE_SCENE");
        });
    }
    // The unread count is posted for every push, backgrounded or not.
    center.post("UN_READ_MESSAGE_COUNT");
    // Always reports NewData.
    if (completion) completion(ui::BackgroundFetchResult::NewData);
}

void AppDelegate::miPushReceiveNotification(const core::Value& data) {
    vendor::PushClient::shared().handleReceiveRemoteNotification(data);
}

bool AppDelegate::openURL(ui::Application& /*application*/, const std::string& url, const std::string& sourceApplication,
                          const core::Value& /*annotation*/) {
    // Payment results count only on our own scheme and from the payment app itself: any other app
    // could otherwise report a payment that never happened.
    const auto parsed = net::Url::parse(url);
    if (!parsed || !core::equalsIgnoringAsciiCase(parsed->scheme(), setting("app.urlScheme")) ||
        sourceApplication != setting("app.alipaySourceApplication")) {
        return false;
    }
    auto& alipay = vendor::AlipaySDK::defaultService();
    // The host picks the handler: "safepay" for payment, "platformapi" for authorisation. Hosts
    // are compared exactly, unlike the scheme, and any other host answers false.
    if (parsed->host() == "safepay") {
        // The result callbacks are empty, so the results are not acted on here.
        alipay.processOrderWithPaymentResult(url, [](const core::Value&) {});
        return true;
    }
    if (parsed->host() == "platformapi") {
        alipay.processAuthResult(url, [](const core::Value&) {});
        return true;
    }
    return false;
}

void AppDelegate::performActionForShortcutItem(ui::Application& /*application*/, const ui::ShortcutItem& item,
                                               std::function<void(bool)> completion) {
    // A share happens only for kShareShortcutType and only when a root view controller can present
    // the sheet.
    const bool share = item.type == kShareShortcutType && window_ && window_->rootViewController();
    if (share) {
        auto sheet = std::make_shared<vendor::ActivityViewController>(std::vector<std::string>{"hello 3D Touch"});
        window_->rootViewController()->presentViewController(sheet, true);
    }
    // The completion gets whether the sheet was presented.
    if (completion) completion(share);
}

bool AppDelegate::shouldSelectViewController(ui::TabBarController& /*tabBarController*/, ui::ViewController& /*controller*/) {
    // Sets the flag and never refuses a selection.
    Utils::sharedInstance().isSelctedFromTabbar = true;
    return true;
}

void AppDelegate::quollVorndalinPay(const std::optional<std::string>& account, const std::optional<std::string>& productName,
                                    const std::optional<std::string>& orderNum, const std::optional<std::string>& orderMoney,
                                    const std::optional<std::string>& orderSource,
                                    const std::optional<std::string>& platformId) {
    // The SDK's screen is presented over the top of the selected tab's navigation stack, or over
    // the selected controller itself when it has no stack. Nothing happens without a selected tab.
    auto selected = tb_ ? tb_->selectedViewController() : nullptr;
    if (!selected) return;
    auto enclosing = selected->navigationController();
    auto presenter = enclosing ? enclosing->topViewController() : nullptr;
    if (!presenter) presenter = selected;
    VxComPlatform::quollVorndalinpay(account, productName, orderNum, orderMoney, orderSource, platformId, presenter);
}

void AppDelegate::event(const std::string& eventId) { vendor::AnalyticsClient::shared().event(eventId); }

void AppDelegate::presentShareSheet(ui::ViewController& presenter, const ShareContent& content) {
    vendor::ShareClient::shared().presentSnsIconSheetView(
        {presenter.weak_from_this(), content.text, content.link, content.image, content.platforms});
}

bool AppDelegate::handleURL(const std::optional<std::string>& url, const std::shared_ptr<ui::ViewController>& /*viewController*/,
                            const std::string& title) {
    if (!url) return false;
    const auto storePrefix = vendor::AppStoreLookup::webPrefix();
    // An empty prefix is skipped; find("") would otherwise match every URL.
    if ((!storePrefix.empty() && url->find(storePrefix) != std::string::npos) ||
        url->find("itms-apps://") != std::string::npos) {
        ui::Application::sharedApplication().openURL(*url);
        return true;
    }
    const auto parsed = net::Url::parse(*url);
    // Only http and https links open here; they also need the home navigation stack.
    if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https") || !navigationController_) return false;
    auto web = std::make_shared<AdWebViewController>(title);
    web->requestURLString = *url;
    web->hidesBottomBarWhenPushed = true;
    navigationController_->pushViewController(web, true);
    return true;
}

std::shared_ptr<ui::ViewController> AppDelegate::mainPageInHomeStack() const {
    if (!navigationController_) return nullptr;
    // Returns the first controller whose identifier matches, searching from the stack's root.
    for (const auto& controller : navigationController_->viewControllers()) {
        if (controller->storyboardIdentifier() == AppScenes::kMainPageScene) return controller;
    }
    return nullptr;
}

void AppDelegate::showMainVC() {
    if (!navigationController_) return;
    // Pops back to an existing main page; otherwise pushes a new one.
    if (auto main = mainPageInHomeStack()) {
        navigationController_->popToViewController(main, true);
    } else {
        navigationController_->pushViewController(instantiate(AppScenes::kMainStoryboard, AppScenes::kMainPageScene), true);
    }
}

void AppDelegate::showLoginVC() {
    HUD::hideUIBlockingIndicator();
    if (auto main = mainPageInHomeStack()) {
        // The login view opens only when a main page is in the home stack, on that page's
        // navigation controller.
        QZComplatform::PopCommonLoginViewWithGameId(QZComplatform::kGameId, main->navigationController(), QZComplatform::kSignInTitle, [] {});
    }
}

void AppDelegate::ClearCache() {
    // Session and cookies belong to the main thread; only the files are removed on the worker.
    CurrentSession::sharedSession().clear();
    net::CookieStore::shared().clear();
    // The Caches path is read on the main thread before the hop to the worker.
    core::DispatchQueue::global().async([weak = weak_from_this(), caches = core::Sandbox::caches()] {
        core::Sandbox::removeContents(caches);
        // Hops back to the main thread for clearCacheSuccess, and only while the delegate exists.
        core::RunLoop::main().post([weak] {
            if (auto self = weak.lock()) self->clearCacheSuccess();
        });
    });
}

void AppDelegate::checkVersionWithHandle() {
    // The lookup uses the "cn" store region.
    const auto address = vendor::AppStoreLookup::lookupURL(setting("appStore.appId"), "cn");
    // Replaces any earlier check's request in versionCheck_.
    versionCheck_ = HTTPCommunication::requestDataAsyncWithUrl(address, [weak = weak_from_this()](const std::optional<core::Bytes>& data) {
        auto self = weak.lock();
        if (!self || !data) return;
        const auto reply = core::parseJson(*data);
        const auto* results = reply ? core::member(*reply, "results") : nullptr;
        if (!results || !results->is_array() || results->empty()) return;
        const auto& newest = results->front();
        const auto version = core::stringMember(newest, "version");
        // Continues only when compareVersion ranks the store's version above this build's; an
        // equal or lower version ends silently.
        if (!version || GToolUtil::compareVersion(*version, shortVersion()) <= 0) return;
        // The store page address is kept on the delegate so the alert's handler can read it later;
        // it is "" when the reply has none.
        self->trackViewUrl_ = core::stringMember(newest, "trackViewUrl").value_or("");
        std::string message = "新版本来啦~~~";
        if (const auto notes = core::stringMember(newest, "releaseNotes")) message += "\r\n" + *notes;
        auto alert = std::make_shared<ui::AlertView>("提醒", message, std::weak_ptr<ui::AlertViewDelegate>(), "取消",
                                                     std::vector<std::string>{"更新"});
        // Index 0 is "取消" and index 1 is "更新"; only 1 opens the store page, and only when an
        // address was found.
        alert->clickedHandler = [weak](ui::AlertView&, int index) {
            auto owner = weak.lock();
            if (owner && index == 1 && !owner->trackViewUrl_.empty()) {
                ui::Application::sharedApplication().openURL(owner->trackViewUrl_);
            }
        };
        alert->show();
    });
}

void AppDelegate::alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) {
    // Only button 0 of an alert tagged kIpaAlertTag acts, and only when "ipaURL" holds an address.
    if (alertView.tag != kIpaAlertTag || buttonIndex != 0) return;
    if (const auto address = core::UserDefaults::standard().stringForKey("ipaURL")) {
        ui::Application::sharedApplication().openURL(*address);
    }
}

// A 24-hour time of day without the date, such as "14:05:09"; each call builds a new formatter.
std::string AppDelegate::formateTime(const core::Date& date) {
    core::DateFormatter formatter;
    formatter.setDateFormat("HH:mm:ss");
    return formatter.stringFromDate(date);
}
