/*
 * Is the pay centre screen. showPayCenter checks and stores the pay context in the singleton, then
 * presents a new instance. Its view comes from a nib that buildNib registers in code and that
 * fills the outlets. viewDidLoad lays out and wires the table, subscribes to the close-order
 * notification and fetches the channel script. showChannels keeps the listed channels for the
 * table. Selecting a row records the channel in the shared state and calls its opener from a map.
 * That opener presents or lays over the channel screen kept in pSubPayViewController.
 */
#include "sdk/paycentre/PayWayViewController.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/net/FormRequest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "sdk/core/AutoLayoutUtil.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/MyToast.h"
#include "sdk/core/QuollUtil.h"
#include "sdk/paycentre/OrderNotifications.h"
#include "sdk/paycentre/PayChannelRegistry.h"
#include "sdk/paycentre/PayReply.h"
#include "sdk/paycentre/PayServiceURLs.h"
#include "sdk/paycentre/PayTitleBar.h"
#include "sdk/paycentre/PayWayCell.h"
#include "sdk/paycentre/RechargeCardOutlets.h"

namespace {

// Only channels whose id is in this list become rows, whatever else the script offers. The openers
// map has more entries than this list.
constexpr int kListedChannels[] = {PayChannelRegistry::kAlipayClient, PayChannelRegistry::kQuollOneCard,
                                   PayChannelRegistry::kYinLian};
// The one-card channel's "extra" that sells the virtual-currency recharge card.
constexpr const char* kRechargeCardExtra = "2";

// An icon name from the script names a file in the SDK bundle only as a plain token.
bool isPlainIconName(const std::string& name) {
    // An empty name, or any character other than a letter, digit, '_' or '-', is rejected; e.g.
    // "../icon" gets no image. The cast to unsigned char keeps bytes above 127 valid for isalnum.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

// The nib's builder: a root view the size of the screen, the title bar at the top and the table
// filling the rest. Outlets and the back action are set only when the owner is a
// PayWayViewController.
std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    auto root = std::make_shared<ui::View>(screen);
    root->setBackgroundColor(ui::Color::rgb255(240, 240, 240));
    const PayTitleBar head = PayTitleBar::make(screen.width(), "充值中心");
    root->addSubview(head.view);
    auto table = std::make_shared<ui::TableView>(
        ui::Rect{0, PayTitleBar::kHeight, screen.width(), screen.height() - PayTitleBar::kHeight});
    root->addSubview(table);

    if (auto centre = std::dynamic_pointer_cast<PayWayViewController>(owner)) {
        centre->headView = head.view;
        centre->tableView = table;
        centre->backButton = head.backButton;
        // Captured weakly, so the button does not keep its controller alive.
        head.backButton->addTarget([weak = std::weak_ptr(centre)](ui::Control&) {
            if (auto self = weak.lock()) self->backToMainWindow();
        }, ui::ControlEventTouchUpInside);
    }
    return {root};
}

// What stands where the list would be when the script could not be fetched: why, and a button that
// asks again.
std::shared_ptr<ui::View> retryNote(ui::Rect frame, const std::shared_ptr<ui::Button>& retry) {
    auto note = std::make_shared<ui::View>(frame);
    auto message = std::make_shared<ui::Label>(ui::Rect{20, 120, frame.width() - 40, 44});
    message->setText("未能取得支付方式，请检查网络后重试");
    message->setTextColor(ui::Color::rgb255(102, 102, 102));
    message->textAlignment = ui::TextAlignment::Center;
    note->addSubview(message);
    retry->setFrame({frame.width() / 2 - 70, 176, 140, 40});
    retry->setTitle("重新加载", ui::ControlStateNormal);
    retry->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    retry->setBackgroundColor(ui::Color::rgb255(45, 120, 200));
    note->addSubview(retry);
    return note;
}

}  // namespace

// Registers buildNib under kNibName on the first construction only.
PayWayViewController::PayWayViewController() : ui::ViewController(kNibName) {
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
}

PayWayViewController::~PayWayViewController() {
    // A script request still alive when the controller goes is cancelled with its delegates
    // cleared. Its callbacks already hold the controller weakly.
    if (auto request = scriptRequest_.lock()) request->clearDelegatesAndCancel();
}

bool PayWayViewController::showPayCenter(const std::optional<std::string>& account,
                                         const std::optional<std::string>& gameId,
                                         const std::optional<std::string>& accessId,
                                         const std::optional<std::string>& accessType, std::optional<int> leastCharge,
                                         const std::shared_ptr<ui::ViewController>& presenter) {
    // Any of the four absent or empty returns false with nothing stored.
    for (const auto* value : {&account, &gameId, &accessId, &accessType}) {
        if (!*value || (*value)->empty()) return false;
    }
    auto& state = KVRPToolConstants::getInstance();
    state.payAccount = account;
    state.payAccessId = accessId;
    state.payAccessType = accessType;
    state.payGameId = gameId;
    // Each opening resets payFrom to "1" and areaID to "0". leastCharge keeps its earlier value
    // when none is given.
    state.payFrom = "1";
    state.areaID = "0";
    if (leastCharge) state.leastCharge = *leastCharge;
    // A null presenter still stores the context and returns true, but nothing is shown.
    if (presenter) presenter->presentViewController(std::make_shared<PayWayViewController>(), true);
    return true;
}

void PayWayViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    view()->setFrame({0, 0, screen.width(), screen.height()});
    AutoLayoutUtil::autoLayoutTopView(headView, 0, view());
    // The title bar's height is cast to a whole number and becomes the table's top offset.
    const auto headHeight = static_cast<std::int32_t>(AutoLayoutUtil::getUIview_H(headView));
    AutoLayoutUtil::autoLayoutSizeWithTopAndBottom(tableView, headHeight, 0, view());
    auto self = std::static_pointer_cast<PayWayViewController>(shared_from_this());
    if (tableView) {
        tableView->dataSource = std::weak_ptr<ui::TableViewDataSource>(self);
        tableView->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
        tableView->rowHeight = PayWayCell::kRowHeight;
    }
    data.clear();
    // The observer is held in closeObservation_, and the controller is captured weakly, so a close
    // posted after it is gone does nothing.
    closeObservation_ = core::NotificationCenter::defaultCenter().addObserver(
        OrderNotifications::closeOrderView, nullptr, [weak = std::weak_ptr(self)](const core::Notification&) {
            if (auto centre = weak.lock()) centre->closeOrderView();
        });
    startRequestPayWay();
}

void PayWayViewController::startRequestPayWay() {
    // The loading indicator stays until requestFinished or requestFailed stops it.
    QuollUtil::startLoading(view());
    auto request = net::HttpRequest::create(PayServiceURLs::channelScript());
    // Kept weakly, only so the destructor can cancel a request still under way.
    scriptRequest_ = request;
    auto weak = std::weak_ptr(std::static_pointer_cast<PayWayViewController>(shared_from_this()));
    request->setCompletionBlock([weak](net::HttpRequest& reply) {
        if (auto self = weak.lock()) self->requestFinished(reply);
    });
    request->setFailedBlock([weak](net::HttpRequest& reply, const core::Error&) {
        if (auto self = weak.lock()) self->requestFailed(reply);
    });
    request->startAsynchronous();
}

// A status other than 200, or a body that is not a JSON object, reaches showChannels as nothing
// and takes its failure path.
void PayWayViewController::requestFinished(net::HttpRequest& request) { showChannels(PayReply::objectOf(request)); }

void PayWayViewController::showChannels(const std::optional<core::Value>& script) {
    QuollUtil::stopLoading(view());
    // The list is rebuilt from scratch on every reply.
    data.clear();
    if (script) {
        const core::Value* states = core::member(*script, "payStates");
        // A missing or non-array "payStates" iterates over an empty array, so the table reloads
        // empty. Entries that are not objects are skipped.
        for (const auto& entry : states && states->is_array() ? *states : core::Value::array()) {
            if (!entry.is_object()) continue;
            auto channel = PayWayModel::initWithDictionary(entry);
            if (std::ranges::find(kListedChannels, core::intFromText(channel.plateId)) != std::end(kListedChannels)) {
                data.push_back(std::move(channel));
            }
        }
        if (tableView) tableView->reloadData();
    } else {
        MyToast::showWithText("获取支付方式失败");
        // An unreadable script closes the pay centre itself, unlike a transport failure.
        backToMainWindow();
    }
    // Runs when payFrom reads as 2, whichever branch ran above. showPayCenter itself stores "1".
    if (core::intFromText(KVRPToolConstants::getInstance().payFrom.value_or("")) == 2) requestArea();
}

// The list stays empty and the pay centre open; the person is told why it offers nothing, in the
// words the SDK uses for every request that could not be sent, and the list's place says so too
// and offers to ask again.
void PayWayViewController::requestFailed(net::HttpRequest& /*request*/) {
    QuollUtil::stopLoading(view());
    MyToast::showWithTextBottomOffset("网络连接超时!", 20);
    // At most one note at a time; without a table there is no frame to put it in, so only the
    // toast is shown.
    if (retryNote_ || !tableView) return;
    // The button is kept in retryButton_ for as long as the note shows.
    retryButton_ = std::make_shared<ui::Button>();
    retryButton_->addTarget([weak = std::weak_ptr(std::static_pointer_cast<PayWayViewController>(shared_from_this()))](ui::Control&) {
        if (auto self = weak.lock()) self->retryRequestPayWay();
    }, ui::ControlEventTouchUpInside);
    retryNote_ = retryNote(tableView->frame(), retryButton_);
    view()->addSubview(retryNote_);
}

void PayWayViewController::retryRequestPayWay() {
    // Clearing retryNote_ lets a second failure build a fresh note.
    retryNote_->removeFromSuperview();
    retryNote_.reset();
    retryButton_.reset();
    startRequestPayWay();
}

// Synchronous: the caller waits for the reply. A transport error returns silently.
void PayWayViewController::requestArea() {
    auto request = net::FormRequest::create(PayServiceURLs::areaQuery());
    request->setRequestMethod("POST");
    request->startSynchronous();
    if (request->error()) return;
    const core::Value reply = CMQuollUtil::replyObject(*request);
    auto& state = KVRPToolConstants::getInstance();
    // Code 1 stores the area's id and name (absent members become empty optionals). Any other code
    // shows the server's message in an alert with only "确定" and no delegate.
    if (CMQuollUtil::numberIn(reply, "code") == 1) {
        state.areaID = CMQuollUtil::textIn(reply, "areaId");
        state.areaName = CMQuollUtil::textIn(reply, "areaName");
        return;
    }
    auto alert = std::make_shared<ui::AlertView>("提示", CMQuollUtil::textIn(reply, "msg").value_or(""),
                                                 std::weak_ptr<ui::AlertViewDelegate>{}, "确定",
                                                 std::vector<std::string>{});
    alert->show();
}

int PayWayViewController::numberOfRowsInSection(ui::TableView& /*table*/, int /*section*/) {
    // One row per kept channel, in script order.
    return static_cast<int>(data.size());
}

std::shared_ptr<ui::TableViewCell> PayWayViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                               ui::IndexPath indexPath) {
    auto cell =
        std::dynamic_pointer_cast<PayWayCell>(table.dequeueReusableCellWithIdentifier(PayWayCell::kReuseIdentifier));
    // Only a cell newly loaded from the nib gets the style settings; a dequeued cell already has
    // them.
    if (!cell) {
        cell = PayWayCell::loadFromNib();
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        cell->contentView()->setBackgroundColor(ui::Color::clearColor());
    }
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row past the data returns the cell unfilled.
    if (row >= data.size()) return cell;
    const PayWayModel& channel = data[row];
    // A name that fails the check sets a null image, so a reused cell does not keep an earlier
    // row's icon.
    cell->payWayImage->setImage(isPlainIconName(channel.imageName)
                                    ? QuollUtil::imagesNamedFromCustomBundle(channel.imageName + ".png")
                                    : nullptr);
    cell->payWayName->setText(channel.name);
    cell->payWayDesc->setText(channel.desc);
    return cell;
}

double PayWayViewController::heightForRowAtIndexPath(ui::TableView& /*table*/,
                                                                    ui::IndexPath /*indexPath*/) {
    return PayWayCell::kRowHeight;
}

void PayWayViewController::didSelectRowAtIndexPath(ui::TableView& /*table*/, ui::IndexPath indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= data.size()) return;
    const PayWayModel channel = data[row];
    auto& state = KVRPToolConstants::getInstance();
    // Stored before the opener runs because channelScreen reads plateName from the state, e.g. as
    // the title of the order screen.
    state.currPlateId = core::intFromText(channel.plateId);
    state.plateName = channel.name;
    using Opener = void (PayWayViewController::*)(const std::string&);
    // Built once for the process. An id without an entry makes the selection do nothing.
    static const std::map<int, Opener> openers = {
        {PayChannelRegistry::kAlipayClient, &PayWayViewController::alipayClientPay},
        {PayChannelRegistry::kYinLian, &PayWayViewController::yinLianPay},
        {PayChannelRegistry::kQuollOneCard, &PayWayViewController::QuollOneCardPay},
        {PayChannelRegistry::kAlipayWebpage, &PayWayViewController::alipayWebpagePay},
        {PayChannelRegistry::kCaiFuTong, &PayWayViewController::CaiFuTongPay},
        {PayChannelRegistry::kMobileCard, &PayWayViewController::MobileCardPay},
        {PayChannelRegistry::kMessage, &PayWayViewController::messagePay},
        {PayChannelRegistry::kCreditCard, &PayWayViewController::creditCardPay},
    };
    if (const auto opener = openers.find(state.currPlateId); opener != openers.end()) {
        (this->*opener->second)(channel.extra);
    }
}

std::shared_ptr<ui::ViewController> PayWayViewController::channelScreen(int plateId) {
    // The registry may return null for an id, and every caller checks for that.
    return PayChannelRegistry::makeScreen(plateId, KVRPToolConstants::getInstance().plateName.value_or(""));
}

void PayWayViewController::presentChannel(int plateId) {
    // Presented modally over the pay centre.
    pSubPayViewController = channelScreen(plateId);
    if (pSubPayViewController) presentViewController(pSubPayViewController, true);
}

// Adds the channel's view to the pay centre's superview, over the pay centre, instead of
// presenting it. With no superview, the screen is kept in pSubPayViewController but never shown.
void PayWayViewController::layOverChannel(int plateId) {
    pSubPayViewController = channelScreen(plateId);
    if (!pSubPayViewController) return;
    if (auto superview = view()->superview()) superview->addSubview(pSubPayViewController->view());
}

void PayWayViewController::alipayClientPay(const std::string& /*extra*/) {
    presentChannel(PayChannelRegistry::kAlipayClient);
}

void PayWayViewController::yinLianPay(const std::string& /*extra*/) {
    // Wrapped in a full-screen navigation controller with its bar hidden; the wrapper, not the
    // channel screen, is kept and presented.
    auto screen = channelScreen(PayChannelRegistry::kYinLian);
    if (!screen) return;
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    const ui::Rect bounds = ui::Screen::mainScreen().bounds();
    navigation->view()->setFrame({0, 0, bounds.width(), bounds.height()});
    navigation->setNavigationBarHidden(true);
    pSubPayViewController = navigation;
    presentViewController(navigation, true);
}

void PayWayViewController::QuollOneCardPay(const std::string& extra) {
    layOverChannel(PayChannelRegistry::kQuollOneCard);
    // Only the recharge-card option of a screen that is a RechargeCardOutlets gets these texts;
    // otherwise it stays as laid over.
    if (extra != kRechargeCardExtra || !pSubPayViewController) return;
    const auto card = std::dynamic_pointer_cast<RechargeCardOutlets>(pSubPayViewController);
    if (!card) return;
    // Called for loading the screen's view, so the outlets tested below are filled before their
    // texts are set.
    pSubPayViewController->view();
    if (card->uiTxtCardId) card->uiTxtCardId->placeholder = "请输入栗栗币充值卡卡号";
    if (card->uiTxtPassword) card->uiTxtPassword->placeholder = "请输入栗栗币充值卡密码";
    if (card->titleNameLabel) card->titleNameLabel->setText("栗栗币充值卡");
}

void PayWayViewController::alipayWebpagePay(const std::string& /*extra*/) {
    layOverChannel(PayChannelRegistry::kAlipayWebpage);
}

void PayWayViewController::CaiFuTongPay(const std::string& /*extra*/) { layOverChannel(PayChannelRegistry::kCaiFuTong); }

void PayWayViewController::MobileCardPay(const std::string& /*extra*/) {
    layOverChannel(PayChannelRegistry::kMobileCard);
}

void PayWayViewController::messagePay(const std::string& /*extra*/) { layOverChannel(PayChannelRegistry::kMessage); }
void PayWayViewController::creditCardPay(const std::string& /*extra*/) {}

void PayWayViewController::closeOrderView() {
    // A channel that closed itself before announcing it leaves nothing to dismiss; the pay centre
    // then stays, instead of dismissing itself.
    if (presentedViewController()) dismissViewControllerAnimated(true);
    // A channel laid over by layOverChannel has no presenting controller and is left in place
    // here.
    if (pSubPayViewController && pSubPayViewController->presentingViewController()) {
        pSubPayViewController->dismissViewControllerAnimated(true);
    }
}

void PayWayViewController::backToMainWindow() {
    // Dismisses the pay centre through whoever presented it; a pay centre that was not presented
    // stays.
    if (auto presenter = presentingViewController()) presenter->dismissViewControllerAnimated(true);
}
