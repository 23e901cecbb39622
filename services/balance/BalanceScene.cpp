/*
 * Drives the balance screen: it makes the scene view, sends six requests into a join that calls
 * back once all have answered, and fills the labels and the ring gauge from the user-info, balance
 * and resource replies. Every callback it hands out (the join, the timer, the buttons, the logout
 * observer and the no-network retry) holds the scene only weakly, so a callback that comes after
 * the scene is gone does nothing. The ring fill is a repeating timer that steps the gauge from
 * empty up to the progress it held when the fill began.
 */
#include "services/balance/BalanceScene.h"

#include <string>
#include <utility>
#include <vector>

#include "account/gesture/GestureSettingViewController.h"
#include "account/gesture/GestureView.h"
#include "account/passport/LoginViewModel.h"
#include "common/net/ReplyJoin.h"
#include "common/net/HTTPLogicDataBuilder.h"
#include "common/session/SessionNotifications.h"
#include "common/ui/HUD.h"
#include "common/util/GColor.h"
#include "common/util/GToolUtil.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/vendor/AnalyticsClient.h"
#include "services/balance/BalanceReplies.h"
#include "services/balance/BalanceSharedFigures.h"
#include "services/balance/Float32Value.h"
#include "shell/web/AdWebViewController.h"

namespace {

constexpr ui::Color kLightGrey{2.0 / 3, 2.0 / 3, 2.0 / 3, 1};
constexpr float kMegabytesPerGigabyte = 1024;

// An absent text leaves the label's placeholder or earlier value in place.
void setTextIfAny(const std::shared_ptr<ui::Label>& label, const std::optional<std::string>& text) {
    if (text) label->setText(*text);
}

// The slots of the combined replies, in the order the display reads them.
enum Slot : std::size_t { userInfoSlot, balanceSlot, resourceSlot, list01Slot, list02Slot, list03Slot, slotCount };

// For kind 0, page 2 this gives the base URL followed by /platform/product/order/user/lists/0/2.
std::string orderListURL(int kind, int page) {
    return HTTPLogicDataBuilder::baseURL() + "/platform/product/order/user/lists/" + std::to_string(kind) + "/" +
           std::to_string(page);
}

}  // namespace

BalanceScene::~BalanceScene() {
    // A scheduled timer outlives every pointer to it until invalidated.
    if (timer_) timer_->invalidate();
}

// The scene must already be owned by a shared_ptr, as the registry's factory makes it; otherwise
// shared_from_this throws std::bad_weak_ptr.
std::weak_ptr<BalanceScene> BalanceScene::weakSelf() { return std::static_pointer_cast<BalanceScene>(shared_from_this()); }

void BalanceScene::loadView() {
    sceneView_ = BalanceSceneView::create(ui::Screen::mainScreen().bounds());
    setView(sceneView_);
}

void BalanceScene::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("话费余额");
    load();
}

void BalanceScene::load() {
    vendor::AnalyticsClient::shared().event(kAnalyticsEvent);
    // The ring starts full, so an offline load or a failed balance reply leaves it full.
    balanceV()->setProgress(1.0);
    // A status of 0 means no network: nothing is sent, and subscribing waits for a load that gets
    // through.
    if (GToolUtil::checkNetworkStatus() == 0) return showNoNetwork();
    subscribeOnce();
    loading_ = BlockingIndicator::showFor(*this);
    sendRequests();
}

void BalanceScene::showNoNetwork() {
    // If no no-network view can be made, the screen stays as it is and offers no retry.
    noNetworkView_ = NoNetworkView::view();
    if (!noNetworkView_) return;
    noNetworkView_->showNoNetworkViewAboveView(view(), [weak = weakSelf()] {
        const auto self = weak.lock();
        if (!self) return;
        if (self->noNetworkView_) self->noNetworkView_->hideNoNetworkView();
        self->load();
    });
}

void BalanceScene::subscribeOnce() {
    // Retries call load again, so this flag keeps the button targets and the observer from being
    // added twice.
    if (subscribed_) return;
    subscribed_ = true;
    const auto weak = weakSelf();
    detailButton()->addTarget([weak](ui::Control&) {
        if (auto self = weak.lock()) self->pushWebPage("详单查询", kBillDetailPage);
    }, ui::ControlEventTouchUpInside);
    chargeButton()->addTarget([weak](ui::Control&) {
        if (auto self = weak.lock()) self->pushWebPage("快速充值", kQuickChargePage);
    }, ui::ControlEventTouchUpInside);
    logoutObservation_ = core::NotificationCenter::defaultCenter().addObserver(
        notifications::logout, nullptr, [weak](const core::Notification&) {
            // The indicator is hidden even when the scene is already gone, since this step does
            // not need the scene.
            HUD::hideUIBlockingIndicator();
            const auto self = weak.lock();
            if (const auto navigation = self ? self->navigationController() : nullptr) {
                navigation->popToRootViewControllerAnimated(true);
            }
        });
}

void BalanceScene::sendRequests() {
    // Each answer fills its own slot in the join; the callback gets all six, each a reply or
    // nothing, and reads only the first three.
    const auto join = std::make_shared<ReplyJoin>(slotCount, [weak = weakSelf()](std::vector<ReplyJoin::Reply> replies) {
        const auto self = weak.lock();
        if (!self) return;
        self->loading_.hide();
        self->showReplies(replies[userInfoSlot], replies[balanceSlot], replies[resourceSlot]);
    });
    const core::Value noFields = core::Value::object();
    // The order of sending does not matter: each handler writes to its own slot, so list 3 may go
    // out before list 2.
    LoginViewModel::queryUserInfoBlock(ReplyJoin::answer(join, userInfoSlot));
    HTTPLogicDataBuilder::getPhoneCardBiboBalanceWithFinishBlock(ReplyJoin::answer(join, balanceSlot));
    HTTPLogicDataBuilder::requestWithData(noFields, orderListURL(0, 1), HTTPLogicDataBuilder::methodGet,
                                          ReplyJoin::answer(join, list01Slot));
    HTTPLogicDataBuilder::requestWithData(noFields, orderListURL(0, 3), HTTPLogicDataBuilder::methodGet,
                                          ReplyJoin::answer(join, list03Slot));
    HTTPLogicDataBuilder::requestWithData(noFields, orderListURL(0, 2), HTTPLogicDataBuilder::methodGet,
                                          ReplyJoin::answer(join, list02Slot));
    HTTPLogicDataBuilder::getPhoneCardBalanceWithFinishBlock(ReplyJoin::answer(join, resourceSlot));
}

void BalanceScene::showReplies(const std::optional<core::Value>& userInfo, const std::optional<core::Value>& balance,
                               const std::optional<core::Value>& resource) {
    // Each step reads only its own reply, so one failed reply does not stop the others; the
    // caller-ID step falls back to its off state and does not keep the placeholder.
    showUserInfo(userInfo);
    showResources(resource);
    showCallerId(resource);
    showBalance(balance);
    BalanceSharedFigures::write(userInfo, balance, resource);
    // Not one figure came back: the services could not be reached, and the screen says so with a retry
    // rather than leaving its placeholders without a word.
    if (!userInfo && !balance && !resource) showNoNetwork();
}

void BalanceScene::showUserInfo(const std::optional<core::Value>& reply) {
    const core::Value* value = BalanceReplies::successValue(reply);
    if (!value) return;
    if (const auto phone = BalanceReplies::labelText(value, "phone")) {
        mobileLbl()->setText(GToolUtil::formatPhoneSpecifiedString(*phone));
    }
    setTextIfAny(userNameLbl(), BalanceReplies::labelText(value, "customName"));
    setTextIfAny(cardNameLbl(), BalanceReplies::labelText(value, "cardName"));
}

void BalanceScene::showResources(const std::optional<core::Value>& reply) {
    const core::Value* value = BalanceReplies::successValue(reply);
    if (!value) return;
    setTextIfAny(yuxinLbl(), BalanceReplies::labelText(value, "voiceRemainSize"));
    setTextIfAny(duanxinLbl(), BalanceReplies::labelText(value, "msgRemainSize"));
    // Data comes in megabytes; 1024 or more is shown in GB, so 1536 becomes 1.5 and the unit label
    // reads GB.
    const core::Value* flow = BalanceReplies::presentMember(value, "flowRemainSize");
    const auto megabytes = flow ? float32Value(*flow) : std::nullopt;
    // A flow value that cannot be read leaves both data labels unchanged.
    if (!megabytes) return;
    if (*megabytes >= kMegabytesPerGigabyte) {
        liuliangLbl()->setText(twoDecimals(*megabytes * (1 / kMegabytesPerGigabyte)));
        liuliangDescLbl()->setText("GB");
    } else {
        // Below 1024 the unit label is not touched, so it keeps whatever it already shows.
        liuliangLbl()->setText(twoDecimals(*megabytes));
    }
}

void BalanceScene::showCallerId(const std::optional<core::Value>& reply) {
    // The caller ID is read whatever the reply's code says.
    const core::Value* value = reply ? BalanceReplies::presentMember(&*reply, "value") : nullptr;
    const auto endDate = BalanceReplies::labelText(value, "showEndDate");
    // A missing end date, one that is neither text nor number, or an empty one all count as caller
    // ID off.
    if (endDate && !endDate->empty()) {
        laixianLbl()->setText(*endDate);
        laixianLbl()->setTextColor(GColor::colorWithHexString(kCallerIdOnColour));
        laixianDescLBl()->setText(kCallerIdOnCaption);
    } else {
        laixianLbl()->setText(kCallerIdOff);
        laixianLbl()->setTextColor(kLightGrey);
        laixianDescLBl()->setText(kCallerIdOffCaption);
    }
}

void BalanceScene::showBalance(const std::optional<core::Value>& reply) {
    const core::Value* amount = BalanceReplies::successValue(reply);
    if (!amount) return;
    balanceV()->setProgress(1.0);
    // The gauge is set full first; startAnimation then takes whatever progress the gauge holds
    // after this call as the target of the fill.
    balanceV()->animationButtonClicked(*amount);
    startAnimation();
}

void BalanceScene::startAnimation() {
    if (isRunning_) return;
    // The target must be read before the ring is emptied; reading it after would give a target of
    // 0, and the fill would end on its first step.
    lastprogressValue_ = balanceV()->progress();
    balanceV()->setProgress(0);
    timer_ = core::Timer::scheduledTimer(kFillInterval, true, [weak = weakSelf()](core::Timer&) {
        if (auto self = weak.lock()) self->timerFired();
    });
    isRunning_ = true;
    didStart_ = true;
    didFinish_ = false;
    timer_->fire();
}

void BalanceScene::timerFired() {
    if (!isRunning_) return;
    // Each tick adds 0.05, so a target of 1.0 is reached after about twenty ticks, roughly one
    // second.
    balanceV()->setProgress(balanceV()->progress() + kFillStep);
    // The fill stops on the first tick that reaches the target, so the ring may end up to one step
    // past it.
    if (balanceV()->progress() < lastprogressValue_) return;
    didFinish_ = true;
    isRunning_ = false;
    if (timer_) timer_->invalidate();
}

void BalanceScene::clickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    // Only button 1 acts; any other index, such as a cancel, does nothing.
    if (buttonIndex == 1) GestureSettingViewController::pushFirstSetUp(navigationController());
}

void BalanceScene::inputGestureFinished() { pushWebPage("查详单", kBillDetailPage); }

void BalanceScene::pushWebPage(const std::string& title, const std::string& path) {
    AdWebViewController::pushOperatorPage(navigationController(), title, path);
}
