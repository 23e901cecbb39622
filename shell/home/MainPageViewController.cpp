/*
 * Builds and runs the home screen: a scroll page stacking an ad banner, a three-column quick bar,
 * a four-column menu grid and the goods list, with scan, hotline and message buttons in the
 * navigation bar and a no-network bar over the top. Requests go through track, so the destructor
 * can cancel any still running, and every callback holds only a weak pointer, so a reply that
 * arrives after the controller is gone does nothing. A menu tap goes through gate, which may ask
 * for sign-in first, then to extracted_method1 for the quick bar or extracted_method2 for the
 * grid. Each of these opens the item's MJumpUrl or branches on its menu ID. The goods observer
 * resizes the goods view and the scroll content whenever the list is replaced.
 */
#include "shell/home/MainPageViewController.h"

#include <algorithm>

#include "account/passport/LoginViewModel.h"
#include "account/passport/QZComplatform.h"
#include "common/net/HTTPLogicDataBuilder.h"
#include "common/session/ConfigUtils.h"
#include "common/session/LoginInfo.h"
#include "common/session/SessionNotifications.h"
#include "common/session/UserDefaultsUtils.h"
#include "common/session/Utils.h"
#include "common/ui/HUD.h"
#include "common/ui/NoNetworkViewController.h"
#include "common/util/GColor.h"
#include "common/util/GReachability.h"
#include "common/util/GToolUtil.h"
#include "platform/core/Bundle.h"
#include "platform/core/Localization.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"
#include "platform/vendor/AnalyticsClient.h"
#include "platform/vendor/AppStoreLookup.h"
#include "services/messages/MessageModel.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/BBLaunchAdMonitor.h"
#include "shell/home/ADView.h"
#include "services/qr/CodeScanScene.h"
#include "shell/home/HomeMenuItems.h"
#include "shell/home/HomeNotifications.h"
#include "shell/home/HomeValueReads.h"
#include "common/session/SharedDataSuite.h"
#include "shell/home/menuView.h"
#include "shell/web/AdWebViewController.h"
#include "shell/web/WebNotifications.h"

namespace {

// Bars under and over the scroll area: tab bar 49, navigation bar 44 plus what the layout leaves.
constexpr double kScrollHeightAllowance = 30 - 49 - 62;
// The bar spans the full width at the top of the view; its label uses the same height.
constexpr double kNoNetworkBarHeight = 40;
// The gap both between the quick bar and the grid and between the grid and the goods list.
constexpr double kGridGap = 8;
// Extra scroll room below the goods list, added to the content height in observeGoodsList.
constexpr double kGoodsBottomGap = 10;
constexpr double kGridSlideSeconds = 0.3;
constexpr double kGoodsSlideSeconds = 0.5;

// Body text of the review prompt built by popReviewToastView.
constexpr const char* kReviewMessage = "程序员日夜奋战，只为您提供更好的服务\n\n亲，求五星好评哦！\n";
// Appended after the "?" that appStorePage puts after the app id.
constexpr const char* kAppStoreQuery = "l=zh&ls=1&mt=8";

using home::memberOrNull;
using home::textOf;

// A reply's "code" read leniently, or nothing without a reply.
std::optional<std::int32_t> replyCode(const std::optional<core::Value>& reply) {
    // A missing reply gives nullopt, which never equals 0, so callers testing against 0 treat no
    // reply like a refused one.
    if (!reply) return std::nullopt;
    return core::intValue(memberOrNull(*reply, "code"));
}

// Read on every call, so the alert text and the dialled number follow the current setting.
std::string customerServiceNumber() { return core::Settings::shared().text("home.customerServiceNumber"); }

// The result is the lookup prefix, then "cn/app/id", then the configured id, "?" and
// kAppStoreQuery.
std::string appStorePage() {
    return vendor::AppStoreLookup::webPrefix() + "cn/app/id" + core::Settings::shared().text("appStore.appId") + "?" +
           kAppStoreQuery;
}

void reportEvent(const std::string& eventId) { vendor::AnalyticsClient::shared().event(eventId); }

// Stretches the "line" image to the frame; drawLines passes frames 0.5 points thick.
std::shared_ptr<ui::ImageView> lineView(ui::Rect frame) {
    auto line = std::make_shared<ui::ImageView>(ui::Image::imageNamed("line"));
    line->setFrame(frame);
    return line;
}

}  // namespace

// Works only once the controller is owned by a shared_ptr; shared_from_this throws before that, so
// viewDidLoad and every handler built from it rely on that ownership.
std::weak_ptr<MainPageViewController> MainPageViewController::weakSelf() {
    return std::static_pointer_cast<MainPageViewController>(shared_from_this());
}

// An observer id of 0 means none was registered. Requests still alive have their delegates cleared
// and are cancelled, so none reports back into a destroyed controller.
MainPageViewController::~MainPageViewController() {
    if (reachabilityObserver_ != 0) GReachability::sharedReachability()->removeObserver(reachabilityObserver_);
    for (const auto& pending : requests_) {
        if (const auto request = pending.lock()) request->clearDelegatesAndCancel();
    }
}

// Expired entries are dropped on every call, so the list holds only requests still alive. A null
// request is not stored, and weak pointers keep finished requests from being held here.
void MainPageViewController::track(const std::shared_ptr<net::HttpRequest>& request) {
    std::erase_if(requests_, [](const std::weak_ptr<net::HttpRequest>& pending) { return pending.expired(); });
    if (request) requests_.push_back(request);
}

// The order of steps matters. The scroll view must exist before the bars and banner are added to
// it. Container frames must be set before the rows and lines read their sizes. The goods view must
// exist before observeGoodsList subscribes to it.
void MainPageViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto& center = core::NotificationCenter::defaultCenter();
    const auto weak = weakSelf();
    // A successful charge is what brings up the review prompt.
    observations_.push_back(center.addObserver(notifications::chargeSucceeded, nullptr, [weak](const core::Notification&) {
        if (auto self = weak.lock()) self->popReviewToastView();
    }));

    const auto monitor = GReachability::sharedReachability();
    // The status passed in is ignored; the handler reads the status again from the shared monitor.
    reachabilityObserver_ = monitor->addObserver([weak](net::NetworkStatus) {
        if (auto self = weak.lock()) self->updateInterfaceWithReachability(*GReachability::sharedReachability());
    });
    // The notifier starts only after the observer is added, so the first change is not missed.
    monitor->startNotifier();

    // The userInfo of this notification carries the "username" and "password" that
    // sdkLoginNotification reads.
    observations_.push_back(center.addObserver(notifications::passportSignedIn, nullptr, [weak](const core::Notification& n) {
        if (auto self = weak.lock()) self->sdkLoginNotification(n.userInfo);
    }));

    buildHeader();

    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    const double w = screen.width(), s = screen.height();
    view()->setBackgroundColor(ui::Color::rgb255(230, 230, 230));
    navigationItem().setTitle(core::Localization::localizedString("kTITLE"));

    // Example: a screen 667 high with a 20-point status bar gives 647. The allowance of 30 − 49 −
    // 62 = −81 then leaves a scroll view 566 high.
    const double applicationHeight = s - ui::Application::sharedApplication().statusBarFrame().height();
    contentScroll_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, w, applicationHeight + kScrollHeightAllowance});
    view()->addSubview(contentScroll_);

    // Added after the scroll view, so the bar lies over it; it starts hidden.
    buildNoNetworkBar(w);

    // The banner keeps a 150:320 ratio, so it is 150 high on a 320-wide screen and about 175.8 on
    // a 375-wide one. The page control covers its bottom 20 points.
    adjcTopic_ = JCTopic::create({0, 0, w, w * 150 / 320});
    contentScroll_->addSubview(adjcTopic_);
    const double bannerHeight = adjcTopic_->frame().height();
    adPageControl_ = std::make_shared<ui::PageControl>(ui::Rect{0, bannerHeight - 20, w, 20});
    contentScroll_->addSubview(adPageControl_);
    // Must follow the page control's creation, since the ad reply sets its page count.
    initJCTopic();

    // The quick bar sits directly under the banner with an 86:320 height ratio.
    menuBottemView_ = std::make_shared<ui::View>(ui::Rect{0, bannerHeight, w, w * 86 / 320});
    menuBottemView_->setBackgroundColor(ui::Color::whiteColor());
    contentScroll_->addSubview(menuBottemView_);
    // The grid starts below the page and slides up under the quick bar.
    menusBTView_ = std::make_shared<ui::View>(ui::Rect{0, s, w, w * 155 / 320});
    // The grid height follows a 155:320 ratio, so there are two rows of height/2 each.
    menusBTView_->setBackgroundColor(ui::Color::whiteColor());
    contentScroll_->addSubview(menusBTView_);
    initMenus();
    setupBottomMenu();
    drawLines();
    // On a 320-wide screen the banner is 150 and the bar 86 high, so the bar ends at 236. The grid
    // then slides to y 244 and ends at 399.
    ui::View::animate(kGridSlideSeconds, [this] {
        const ui::Rect bar = menuBottemView_->frame();
        menusBTView_->setFrame({0, bar.maxY() + kGridGap, view()->bounds().width(), menusBTView_->frame().height()});
    });

    // The goods view also starts below the screen, at a height of 220, until the goods observer
    // sizes it.
    goodShowView_ = MainGoodsShowView::create({0, s, view()->bounds().width(), 220});
    contentScroll_->addSubview(goodShowView_);

    // Pull-to-refresh reloads the banner ads and the goods list.
    refreshHeader_ = ui::RefreshHeader::attach(contentScroll_, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Both requests answer on their own; the header does not wait for them.
        self->initJCTopic();
        // The header is ended at once rather than when these replies arrive.
        self->goodShowView_->getCardsWeSellFromServer();
        self->refreshHeader_->endRefreshing();
    });

    // Subscribing after the goods view exists; an empty list is ignored by the observer, so the
    // first call does not move anything.
    observeGoodsList();
    requestDisplaySwitches();
    subscribeToNotifications();
}

// The right bar item is a 58-point container: phone button at x 0, message button at x 34, and the
// badge at x 55, y −3 over the message button's corner.
void MainPageViewController::buildHeader() {
    // The person button goes nowhere on the page; it stays the one freshUI updates.
    auto person = MainPageViewModel::createHeaderButton(ui::Image::imageNamed("defaultHead"));
    mainpageVM_.setPersonButton(person);
    qrCodeBtn_ = MainPageViewModel::createHeaderButton(ui::Image::imageNamed("扫一扫"));
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(qrCodeBtn_));

    auto container = std::make_shared<ui::View>(ui::Rect{0, 0, 58, 24});
    phoneButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    phoneButton_->setFrame({0, 0, 24, 24});
    phoneButton_->setBackgroundImage(ui::Image::imageNamed("客服-1"), ui::ControlStateNormal);
    container->addSubview(phoneButton_);
    messageButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    messageButton_->setFrame({34, 0, 24, 24});
    messageButton_->setBackgroundImage(ui::Image::imageNamed("消息"), ui::ControlStateNormal);
    container->addSubview(messageButton_);
    unreadLabel_ = std::make_shared<ui::Label>(ui::Rect{55, -3, 10, 10});
    unreadLabel_->textAlignment = ui::TextAlignment::Center;
    unreadLabel_->setTextColor(ui::Color::whiteColor());
    unreadLabel_->setFont(ui::Font::systemFontOfSize(8));
    unreadLabel_->setBackgroundColor(ui::Color::whiteColor());
    // Half of the 10-point height gives a radius of 5, so the badge is drawn round.
    unreadLabel_->layer().cornerRadius = unreadLabel_->frame().height() / 2;
    unreadLabel_->setClipsToBounds(true);
    // Hidden until showUnreadCount receives a count above zero.
    unreadLabel_->setHidden(true);
    container->addSubview(unreadLabel_);
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(container));

    const auto weak = weakSelf();
    phoneButton_->addTarget(this, "didPressPhone", [weak](ui::Control&) {
        if (auto self = weak.lock()) self->didPressPhone();
    }, ui::ControlEventTouchUpInside);
    messageButton_->addTarget(this, "didPressMessage", [weak](ui::Control&) {
        if (auto self = weak.lock()) self->didPressMessage();
    }, ui::ControlEventTouchUpInside);
    // Settings opens without hiding the tab bar, unlike the message and scan screens.
    person->addTarget([weak](ui::Control&) {
        if (auto self = weak.lock()) self->pushScene("SettingScene", "SettingScene", false);
    }, ui::ControlEventTouchUpInside);
    qrCodeBtn_->addTarget([weak](ui::Control&) {
        if (auto self = weak.lock()) self->didPressScan();
    }, ui::ControlEventTouchUpInside);
}

// The bar stacks a clear container, a half-transparent black control that takes the tap, and then
// a label and two icons. The label and icons have interaction turned off, so every tap lands on
// the control.
void MainPageViewController::buildNoNetworkBar(double screenWidth) {
    const ui::Rect barFrame{0, 0, screenWidth, kNoNetworkBarHeight};
    noNetworkView_ = std::make_shared<ui::View>(barFrame);
    noNetworkView_->setBackgroundColor(ui::Color::clearColor());
    view()->addSubview(noNetworkView_);
    view()->bringSubviewToFront(noNetworkView_);
    // Shown only by updateInterfaceWithReachability when the network is unreachable.
    noNetworkView_->setHidden(true);

    auto cover = std::make_shared<ui::Control>(barFrame);
    cover->setAlpha(0.5);
    cover->setBackgroundColor(ui::Color::blackColor());
    const auto weak = weakSelf();
    cover->addTarget(this, "didPressNoNetworkView:", [weak](ui::Control&) {
        if (auto self = weak.lock()) self->didPressNoNetworkView();
    }, ui::ControlEventTouchUpInside);
    noNetworkView_->addSubview(cover);

    auto message = std::make_shared<ui::Label>(ui::Rect{40, 0, 300, kNoNetworkBarHeight});
    message->setTextColor(ui::Color::whiteColor());
    message->setFont(ui::Font::systemFontOfSize(12));
    message->setText(core::Localization::localizedString("kNO_NETWORD_MSG"));
    message->userInteractionEnabled = false;
    noNetworkView_->addSubview(message);

    auto warning = std::make_shared<ui::ImageView>(ui::Image::imageNamed("warning"));
    warning->setFrame({10, 10, 20, 20});
    warning->userInteractionEnabled = false;
    noNetworkView_->addSubview(warning);
    auto arrow = std::make_shared<ui::ImageView>(ui::Image::imageNamed("arrow-white"));
    // The arrow is placed 14 points in from the right edge, vertically centred in the 40-point
    // bar.
    arrow->setFrame({screenWidth - 14, 18, 4, 6});
    arrow->userInteractionEnabled = false;
    noNetworkView_->addSubview(arrow);
}

// The goods height is count × 70 + 40, so three records give 250. An empty or non-array list
// returns early and the view keeps its last frame. The scroll content height is the goods view's
// top plus that height plus 10.
void MainPageViewController::observeGoodsList() {
    const auto weak = weakSelf();
    goodShowView_->observeCollectionViewDataArray([weak](const core::Value& list) {
        auto self = weak.lock();
        if (!self || !list.is_array() || list.empty()) return;
        self->goodsHeight_ = static_cast<float>(static_cast<double>(list.size()) * MainGoodsShowView::kRowHeight +
                                                MainGoodsShowView::kHeaderHeight);
        const double height = self->goodsHeight_;
        ui::View::animate(kGoodsSlideSeconds, [&self, height] {
            const ui::Rect grid = self->menusBTView_->frame();
            self->goodShowView_->setFrame({0, grid.maxY() + kGridGap, self->view()->bounds().width(), height});
        });
        const auto& scroll = self->contentScroll_;
        scroll->setContentSize({scroll->frame().width(), self->goodShowView_->frame().y() + height + kGoodsBottomGap});
    });
}

// Each entry's cfuncName that matches one of the three known names sets that switch to true.
// Unknown names are skipped, and nothing here sets a switch back to false.
void MainPageViewController::requestDisplaySwitches() {
    track(HTTPLogicDataBuilder::requestWithData(
        core::Value::object(), HTTPLogicDataBuilder::baseURL() + "/clientConfig/json/DicClient/1.json",
        HTTPLogicDataBuilder::methodGet, [](std::optional<core::Value> reply) {
            // The code is not looked at: a list of switch names turns those switches on.
            if (!reply) return;
            const auto& entries = memberOrNull(*reply, "value");
            if (!entries.is_array()) return;
            auto& config = ConfigUtils::sharedInstance();
            for (const auto& entry : entries) {
                const auto name = core::stringMember(entry, "cfuncName");
                if (name == "isBannerShow") config.isBannerShow = true;
                if (name == "isShowConsume") config.isShowConsume = true;
                if (name == "isBillShow") config.isBillShow = true;
            }
        }));
}

// Four subscriptions, all kept in observations_: launch-ad detail, launch-ad removal, failed
// sign-in and unread count.
void MainPageViewController::subscribeToNotifications() {
    auto& center = core::NotificationCenter::defaultCenter();
    const auto weak = weakSelf();
    observations_.push_back(center.addObserver(BBLaunchAdMonitor::kShowDetailNotification, nullptr, [weak](const core::Notification&) {
        auto self = weak.lock();
        if (!self) return;
        // The address comes from user defaults under "url"; a missing or non-string value opens
        // nothing.
        const auto address = UserDefaultsUtils::valueWithKey("url");
        if (address && address->is_string()) self->pushWebPage(std::nullopt, address->get<std::string>());
    }));
    observations_.push_back(center.addObserver(BBLaunchAdMonitor::kRemoveNotification, nullptr, [weak](const core::Notification&) {
        auto self = weak.lock();
        if (!self) return;
        // ScreenOnShow is taken when the notification arrives, so showHomeAd can later check the
        // page is still on screen.
        self->queryHomeAd([weak, asked = ScreenOnShow(*self)](const core::Value& ad) {
            if (auto page = weak.lock()) page->showHomeAd(ad, asked);
        });
    }));
    observations_.push_back(center.addObserver(notifications::loginFailed, nullptr, [](const core::Notification& note) {
        // A sign-in that got no reply says nothing about the credentials: they stay for the next try.
        const core::Value* refused = core::member(note.userInfo, LoginViewModel::kRefusedKey);
        // Credentials are cleared only when the userInfo carries the refused flag and it reads
        // true.
        if (refused == nullptr || !core::boolValue(*refused)) return;
        // The phone and stored user data are cleared before logout is posted, so observers of
        // logout see them already gone.
        LoginInfo::sharedInstance().loginPhone = std::string();
        LoginViewModel::clearUserData();
        core::NotificationCenter::defaultCenter().post(notifications::logout);
    }));
    observations_.push_back(center.addObserver(notifications::unreadMessageCount, nullptr, [weak](const core::Notification&) {
        auto self = weak.lock();
        if (!self) return;
        // The badge counts every unread message; with none it stays as it was.
        const auto unread = MessageModel::sharedInstance().getAllUnReadMessage().size();
        if (unread > 0) self->showUnreadCount(unread);
    }));
}

// The label shows the count as decimal text and hides when the count is 0.
void MainPageViewController::showUnreadCount(std::size_t count) {
    unreadLabel_->setText(std::to_string(count));
    unreadLabel_->setHidden(count == 0);
}

void MainPageViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Refreshed on every appearance, including a count of 0, which hides the badge that the
    // notification handler leaves as it is.
    showUnreadCount(MessageModel::sharedInstance().getAllUnReadMessage().size());
    if (LoginInfo::sharedInstance().isLogined()) {
        LoginViewModel::onlineConfigisShowHUD();
    } else {
        // Not signed in: auto-login is attempted and its reply is ignored.
        LoginViewModel::autoLogin([](const core::Value&) {});
    }
}

void MainPageViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // The banner timer restarts only when pictures exist; viewWillDisappear releases it, so the
    // two calls pair up.
    if (adjcTopic_ && !adjcTopic_->pics().empty()) adjcTopic_->reStart();
}

void MainPageViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (adjcTopic_) adjcTopic_->releaseTimer();
    Utils::sharedInstance().isSelctedFromTabbar = false;
    // The navigation bar is shown again, animated, for the screen being pushed or returned to.
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
}

// Runs on load and on every pull-to-refresh, resetting the delegate each time. Only a reply with
// code 0 changes the banner.
void MainPageViewController::initJCTopic() {
    adjcTopic_->JCdelegate = std::static_pointer_cast<JCTopicDelegate>(
        std::static_pointer_cast<MainPageViewController>(shared_from_this()));
    const auto weak = weakSelf();
    track(HTTPLogicDataBuilder::getTopAdsDataFromServerFinishBlock([weak](std::optional<core::Value> reply) {
        auto self = weak.lock();
        if (!self || replyCode(reply) != 0) return;
        core::Value items = core::Value::array();
        const auto& entries = memberOrNull(*reply, "value");
        // Each object entry is copied and given "pic", "title" and "isLoc"; non-object entries are
        // skipped. Three objects and one string give 3 items and 3 pages.
        if (entries.is_array()) {
            for (const auto& entry : entries) {
                if (!entry.is_object()) continue;
                core::Value item = entry;
                item["pic"] = memberOrNull(entry, "iconUrl");
                item["title"] = memberOrNull(entry, "name");
                item["isLoc"] = false;
                items.push_back(std::move(item));
            }
        }
        const auto count = items.size();
        self->adjcTopic_->setPics(std::move(items));
        self->adPageControl_->setNumberOfPages(static_cast<int>(count));
        // With no items the pictures are cleared and the page count set to 0, but upDate is not
        // called.
        if (count > 0) self->adjcTopic_->upDate();
    }));
}

// An empty linkUrl does nothing; otherwise the link goes to the app delegate's URL handling.
void MainPageViewController::didClick(const core::Value& item) {
    const auto& link = memberOrNull(item, "linkUrl");
    if (GToolUtil::isEmpty(link)) return;
    if (const auto app = AppDelegate::shared()) app->handleURL(textOf(link), nullptr, "");
}

// Only the page index is used, to move the banner's dots.
void MainPageViewController::currentPage(std::int32_t page, std::uint64_t) { adPageControl_->setCurrentPage(page); }

// Only the first entry of a non-empty "value" array is delivered. A failed or empty reply never
// calls deliver.
void MainPageViewController::queryHomeAd(std::function<void(const core::Value& ad)> deliver) {
    track(HTTPLogicDataBuilder::requestWithData(
        core::Value::object(), HTTPLogicDataBuilder::baseURL() + "/platform/index/5/0", HTTPLogicDataBuilder::methodGet,
        [deliver = std::move(deliver)](std::optional<core::Value> reply) {
            if (replyCode(reply) != 0) return;
            const auto& list = memberOrNull(*reply, "value");
            if (!list.is_array() || list.empty() || !deliver) return;
            deliver(list.front());
        }));
}

// The pop-up is a w × w square. refreshUI gets the icon URL and three handlers: on load, on tap
// and on close.
void MainPageViewController::showHomeAd(const core::Value& ad, const ScreenOnShow& asked) {
    const double w = ui::Screen::mainScreen().bounds().width();
    auto popup = ADView::create({0, 0, w, w});
    const auto weak = weakSelf();
    const std::string link = textOf(memberOrNull(ad, "linkUrl"));
    popup->refreshUI(
        textOf(memberOrNull(ad, "iconUrl")),
        // The load keeps the pop-up until it is shown; the presenter keeps it from then on.
        [weak, popup, asked] {
            auto self = weak.lock();
            // The ad appears only if the page is still on screen when the image is ready, and it
            // is dismissed after kPopupSeconds.
            if (!self || !asked.stillOnShow()) return;
            ui::PopupPresenter::present(popup, *self);
            core::RunLoop::main().postDelayed(kPopupSeconds, [weak] {
                if (auto page = weak.lock()) page->dismissKeFu();
            });
        },
        [weak, link] {
            auto self = weak.lock();
            if (!self) return;
            // A tap closes the pop-up before opening the link; an empty link then opens nothing.
            self->dismissKeFu();
            self->pushWebPage(std::nullopt, link);
        },
        [weak] {
            if (auto self = weak.lock()) self->dismissKeFu();
        });
}

void MainPageViewController::updateInterfaceWithReachability(const net::Reachability& reachability) {
    // Every status other than notReachable hides the bar.
    noNetworkView_->setHidden(reachability.currentReachabilityStatus() != net::NetworkStatus::notReachable);
}

void MainPageViewController::didPressNoNetworkView() {
    if (const auto navigation = navigationController()) {
        navigation->pushViewController(std::make_shared<NoNetworkViewController>(), true);
    }
}

// Missing or empty username or password shows a toast and sends nothing. userName is set before
// that check, so it changes even then.
void MainPageViewController::sdkLoginNotification(const core::Value& userInfo) {
    const auto account = core::stringMember(userInfo, "username");
    const auto password = core::stringMember(userInfo, "password");
    userName = account;
    if (!account || account->empty() || !password || password->empty()) {
        HUD::showToast(core::Localization::localizedString("KTOAST_INPUT_ACCOUNT"));
        return;
    }
    const auto weak = weakSelf();
    LoginViewModel::loginRequest(*account, *password, [weak, account = *account, password = *password](
                                                          std::optional<core::Value> reply) {
        auto self = weak.lock();
        if (!self) return;
        // On any reply, including a refused one, the indicator is hidden and the header is
        // refreshed before the code is checked.
        HUD::hideUIBlockingIndicator();
        self->mainpageVM_.freshUI();
        if (replyCode(reply) != 0) return;
        // Only accepted credentials reach the companion extension.
        SharedDataSuite::storeCredentials(account, password);
        LoginViewModel::storeUserName(account, password);
        LoginViewModel::setupEvent();
        // vxcLoginSucceeded is posted only after the online configuration finishes.
        LoginViewModel::onlineConfigisShowHUDBlock(
            [] { core::NotificationCenter::defaultCenter().post(notifications::vxcLoginSucceeded); });
    });
}

void MainPageViewController::initMenus() {
    // The grid uses four columns and two half-height rows.
    buildShortcutRow(menusBTView_, HomeMenuItems::grid(), false);
}

void MainPageViewController::setupBottomMenu() {
    // The quick bar uses one row of three columns.
    buildShortcutRow(menuBottemView_, HomeMenuItems::quickBar(), true);
}

// For the quick bar the column is width/3 and item p sits at x = column × p. For the grid the
// column is width/4, with x = column × (p % 4) and y = height/2 × (p / 4). On a 320-by-155 grid,
// item 5 sits at (80, 77.5).
void MainPageViewController::buildShortcutRow(const std::shared_ptr<ui::View>& container, const core::Value& items,
                                              bool quickBar) {
    const double width = container->frame().width(), height = container->frame().height();
    const double column = quickBar ? static_cast<float>(width / 3) : width / 4;
    const auto weak = weakSelf();
    for (std::size_t p = 0; p < items.size(); ++p) {
        const core::Value& item = items[p];
        const ui::Rect frame = quickBar ? ui::Rect{column * static_cast<double>(p), 0, column, height}
                                        : ui::Rect{column * static_cast<double>(p % 4), height / 2 * static_cast<double>(p / 4),
                                                   column, height / 2};
        auto itemView = menuView::create(frame);
        container->addSubview(itemView);
        if (quickBar) {
            itemView->layoutSubviewsImageUpTextDownBottom();
        } else {
            itemView->layoutSubviewsImageUpTextDown();
        }
        // MID becomes the menu ID that extracted_method1 and extracted_method2 switch on.
        itemView->menuID = static_cast<std::uint64_t>(core::longLongValue(memberOrNull(item, "MID")));
        itemView->menuImageView()->setImage(ui::Image::imageNamed(textOf(memberOrNull(item, "MImage"))));
        itemView->menuTextLable()->setText(textOf(memberOrNull(item, "MTitle")));
        itemView->menuTextLable()->setFont(ui::Font::systemFontOfSize(12));
        // Only quick-bar labels take their colour from MTxtColor.
        if (quickBar) itemView->menuTextLable()->setTextColor(GColor::colorWithHexString(textOf(memberOrNull(item, "MTxtColor"))));
        // Each cell's handler holds its own copy of the item and hands it to gate with the row
        // kind.
        itemView->selectBtnHanble = [weak, item, quickBar](std::uint64_t menuID) {
            if (auto self = weak.lock()) self->gate(menuID, item, quickBar);
        };
    }
}

// The separators follow buildShortcutRow's columns. On a 320-wide grid there are vertical lines at
// 80, 160 and 240 and a horizontal line at mid-height; on the bar, lines at about 106.7 and 213.3.
void MainPageViewController::drawLines() {
    const double w = ui::Screen::mainScreen().bounds().width();
    const double gridHeight = menusBTView_->frame().height();
    const double quarter = static_cast<float>(w * 0.25);
    for (int k = 1; k <= 3; ++k) menusBTView_->addSubview(lineView({quarter * k, 0, 0.5, gridHeight}));
    menusBTView_->addSubview(lineView({0, gridHeight * 0.5, w, 0.5}));

    const double barHeight = menuBottemView_->frame().height();
    const double third = static_cast<float>(w / 3);
    for (int k = 1; k <= 2; ++k) menuBottemView_->addSubview(lineView({third * k, 0, 0.5, barHeight}));
}

void MainPageViewController::gate(std::uint64_t menuID, const core::Value& item, bool quickBar) {
    const auto& needLogin = memberOrNull(item, "MNeedLogin");
    // An empty MNeedLogin counts as 0, meaning no sign-in is needed.
    const std::int32_t need = GToolUtil::isEmpty(needLogin) ? 0 : core::intValue(needLogin);
    const auto act = [menuID, item, quickBar](MainPageViewController& self) {
        if (quickBar) {
            self.extracted_method1(menuID, item);
        } else {
            self.extracted_method2(menuID, item);
        }
    };
    // Only a value of 1 asks for sign-in. After the sign-in view, the action runs only if the user
    // is then signed in; closing it without signing in does nothing.
    if (need == 1 && !LoginInfo::sharedInstance().isLogined()) {
        const auto weak = weakSelf();
        QZComplatform::PopCommonLoginViewWithGameId(QZComplatform::kGameId, navigationController(),
                                                    QZComplatform::kSignInTitle, [weak, act] {
            auto self = weak.lock();
            if (self && LoginInfo::sharedInstance().isLogined()) act(*self);
        });
        return;
    }
    act(*this);
}

std::string MainPageViewController::pageURL(const std::string& path) { return HTTPLogicDataBuilder::baseURL() + path; }

// Missing user id, identity or source become empty strings in the query.
std::string MainPageViewController::forumURL() {
    const std::string forum = core::Settings::shared().text("operatorPlatform.forumURL");
    const auto& user = LoginInfo::sharedInstance();
    // The values go as they are: the forum's sign-on page reads them unescaped.
    return forum + "/plugin.php?id=quoll_passport:sso&action=store&mobile=&userId=" + user.userID.value_or("") +
           "&identity=" + user.identify.value_or("") + "&&source=" + user.source.value_or("") + "&redirect_to=" + forum +
           "/forum-48-1.html";
}

// A reply with code 0 whose object value has isAllow reading false gives the return page carrying
// orderId. Every other case gives the first SIM-change page.
std::string MainPageViewController::simChangePage(const std::optional<core::Value>& reply) {
    if (replyCode(reply) == 0) {
        const auto& value = memberOrNull(*reply, "value");
        if (value.is_object() && !core::boolValue(memberOrNull(value, "isAllow"))) {
            return pageURL("/mobile/sim_re_back.html?orderNo=" + textOf(memberOrNull(value, "orderId")) + "&personal=1");
        }
    }
    return pageURL("/mobile/sim_re_1.html");
}

// A non-empty MJumpUrl wins over the menu ID. Otherwise 5 opens the forum, 9 the invite scene and
// 7 the SIM-change check; any other ID does nothing.
void MainPageViewController::extracted_method2(std::uint64_t menuID, const core::Value& item) {
    const auto& jump = memberOrNull(item, "MJumpUrl");
    const std::string title = textOf(memberOrNull(item, "MTitle"));
    if (!GToolUtil::isEmpty(jump)) {
        pushWebPage(title, pageURL(textOf(jump)));
        return;
    }
    switch (menuID) {
        case 5:
            pushWebPage(title, forumURL());
            break;
        case 9:
            pushScene("Account", "InviteFirendsScene", true);
            break;
        case 7:
            checkSimChange(item);
            break;
        default:
            break;
    }
}

void MainPageViewController::checkSimChange(const core::Value& item) {
    // The indicator handle is kept in simQuery_ so the reply can hide it.
    simQuery_ = BlockingIndicator::showFor(*this);
    const auto weak = weakSelf();
    const std::string title = textOf(memberOrNull(item, "MTitle"));
    track(HTTPLogicDataBuilder::requestWithData(
        core::Value::object(), pageURL("/platform/card/user/query/byphone"), HTTPLogicDataBuilder::methodGet,
        [weak, title, asked = ScreenOnShow(*this)](std::optional<core::Value> reply) {
            auto self = weak.lock();
            if (!self) return;
            self->simQuery_.hide();
            // The indicator hides on any reply. Nothing is pushed without a reply or once the page
            // has left the screen.
            if (!reply || !asked.stillOnShow()) return;
            const std::string page = simChangePage(reply);
            reportEvent("buhuanka");
            self->pushWebPage(title, page);
        }));
}

// A non-empty MJumpUrl wins over the menu ID. Otherwise 14 shows the hotline alert and 12 the
// balance scene; any other ID does nothing.
void MainPageViewController::extracted_method1(std::uint64_t menuID, const core::Value& item) {
    const auto& jump = memberOrNull(item, "MJumpUrl");
    if (!GToolUtil::isEmpty(jump)) {
        pushWebPage(textOf(memberOrNull(item, "MTitle")), pageURL(textOf(jump)));
        return;
    }
    switch (menuID) {
        case 14:
            showHotlineAlert();
            break;
        case 12:
            pushScene("Account", "BalanceScene", true);
            break;
        default:
            break;
    }
}

void MainPageViewController::showHotlineAlert() {
    reportEvent("kefurexian");
    auto alert = std::make_shared<ui::AlertView>("", "24小时客服热线：" + customerServiceNumber(),
                                                 std::weak_ptr<ui::AlertViewDelegate>(), "取消",
                                                 std::vector<std::string>{"呼叫"});
    alert->clickedHandler = [](ui::AlertView&, int index) {
        // Index 0 is the cancel button; index 1, the call button, dials the number read again at
        // tap time.
        if (index == 1) ui::Application::sharedApplication().openURL("tel://" + customerServiceNumber());
    };
    alert->show();
}

void MainPageViewController::openHotline() {
    ui::Application::sharedApplication().openURL("tel://" + customerServiceNumber());
}

void MainPageViewController::pushWebPage(std::optional<std::string> title, std::optional<std::string> address) {
    // A page without an address would only show an empty container.
    if (!address || address->empty()) return;
    const auto navigation = navigationController();
    if (!navigation) return;
    auto page = title ? std::make_shared<AdWebViewController>(*title) : std::make_shared<AdWebViewController>();
    page->requestURLString = std::move(address);
    page->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(page, true);
}

// A missing storyboard, scene or navigation controller pushes nothing.
void MainPageViewController::pushScene(const std::string& storyboard, const std::string& identifier, bool hidesBottomBar) {
    const auto board = ui::Storyboard::storyboardWithName(storyboard);
    const auto scene = board ? board->instantiateViewControllerWithIdentifier(identifier) : nullptr;
    const auto navigation = navigationController();
    if (!scene || !navigation) return;
    scene->hidesBottomBarWhenPushed = hidesBottomBar;
    navigation->pushViewController(scene, true);
}

void MainPageViewController::didPressScan() {
    const auto board = ui::Storyboard::storyboardWithName("QRCodeScene");
    const auto scene = board ? board->instantiateViewControllerWithIdentifier("QRCodeScene") : nullptr;
    const auto navigation = navigationController();
    if (!scene || !navigation) return;
    scene->hidesBottomBarWhenPushed = true;
    // A scene that is not a CodeScanScene is still pushed, just without a completion handler.
    if (const auto scanner = std::dynamic_pointer_cast<CodeScanScene>(scene)) {
        const auto weak = weakSelf();
        scanner->comple([weak](const std::optional<std::string>& text) {
            auto self = weak.lock();
            if (!self) return;
            if (const auto stack = self->navigationController()) stack->popToRootViewControllerAnimated(false);
            if (text && text->starts_with("http://")) self->pushWebPage(std::string(), *text);
        });
    }
    navigation->pushViewController(scene, true);
}

void MainPageViewController::didPressMessage() { pushScene("MessageScene", "MessageScene", true); }

void MainPageViewController::didPressPhone() {
    reportEvent("kefurexian");
    auto sheet = ui::AlertController::alertControllerWithTitle(std::nullopt, std::nullopt,
                                                               ui::AlertController::Style::ActionSheet);
    const auto weak = weakSelf();
    // The destructive button's own handler is the only one that dials.
    sheet->addAction(ui::AlertAction::actionWithTitle("呼叫客服：" + customerServiceNumber(),
                                                      ui::AlertAction::Style::Destructive, [weak](ui::AlertAction&) {
                                                          if (auto self = weak.lock()) self->openHotline();
                                                      }));
    sheet->addAction(ui::AlertAction::actionWithTitle("取消", ui::AlertAction::Style::Cancel));
    // The sheet is presented from the tab bar controller when there is one, else from this
    // controller.
    const auto tabs = tabBarController();
    if (tabs) {
        tabs->presentViewController(sheet, true);
    } else {
        presentViewController(sheet, true);
    }
}

void MainPageViewController::popReviewToastView() {
    const std::string version = core::Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleShortVersionString");
    // The prompt is asked once per app version: each of its three buttons saves the answered flag
    // under the version string, so a new version asks again.
    if (UserDefaultsUtils::boolValueWithKey(version)) return;
    auto alert = ui::AlertController::alertControllerWithTitle(std::string(), std::string(kReviewMessage),
                                                               ui::AlertController::Style::Alert);
    const auto answered = [version] { UserDefaultsUtils::saveValue("1", version); };
    alert->addAction(ui::AlertAction::actionWithTitle("五星好评", ui::AlertAction::Style::Default, [answered](ui::AlertAction&) {
        ui::Application::sharedApplication().openURL(appStorePage());
        answered();
    }));
    const auto weak = weakSelf();
    alert->addAction(ui::AlertAction::actionWithTitle("不，我要吐槽", ui::AlertAction::Style::Default,
                                                      [weak, answered](ui::AlertAction&) {
        // The feedback screen goes on the stack of the tab the subscriber is on.
        std::shared_ptr<ui::NavigationController> stack;
        if (auto self = weak.lock()) {
            const auto tabs = self->tabBarController();
            // The selected tab's stack is used when it is a navigation controller, else this
            // controller's own stack. A missing stack or scene pushes nothing, but the answer is
            // still saved.
            stack = tabs ? std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController()) : nullptr;
            if (!stack) stack = self->navigationController();
        }
        const auto board = ui::Storyboard::storyboardWithName("SettingScene");
        const auto feedback = board ? board->instantiateViewControllerWithIdentifier("FDScene") : nullptr;
        if (feedback && stack) {
            feedback->hidesBottomBarWhenPushed = true;
            stack->pushViewController(feedback, true);
        }
        answered();
    }));
    alert->addAction(ui::AlertAction::actionWithTitle("改天再说", ui::AlertAction::Style::Default,
                                                      [answered](ui::AlertAction&) { answered(); }));
    // Presented from the topmost controller so it shows even when another screen covers the home
    // page.
    const auto presenter = ui::Application::sharedApplication().topMostViewController();
    if (presenter) {
        presenter->presentViewController(alert, true);
    } else {
        presentViewController(alert, true);
    }
}

// Dials at once with no confirming alert.
void MainPageViewController::callKeFu() { openHotline(); }

// Closes what the popup presenter shows on this controller; the home ad's handlers use it.
void MainPageViewController::dismissKeFu() { ui::PopupPresenter::dismiss(*this); }

void MainPageViewController::alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) {
    // Only button 1 of the alert tagged kGestureAlertTag opens gesture settings.
    if (alertView.tag == kGestureAlertTag && buttonIndex == 1) {
        pushScene("GestureSettingViewController", "GestureSettingViewController", true);
    }
}

// An empty jumpUrl opens nothing, because pushWebPage drops empty addresses.
void MainPageViewController::inputGestureFinished() { pushWebPage("查详单", jumpUrl); }
