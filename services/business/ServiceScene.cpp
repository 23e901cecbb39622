/*
 * Runs the services tab. loadView builds a grouped table whose header bar holds the pill segment
 * control, viewDidLoad adds the two segments and the first rows, and each appearance either opens
 * sign-in or fetches the online switches and rebuilds both segments' rows. The data source methods
 * index items() by position in key order. A tap copies the row, and performItem sends it to a
 * storyboard scene, a web page or a member action; the SIM-change action first goes through a
 * server query under a blocking indicator.
 */
#include "services/business/ServiceScene.h"

#include <map>
#include <utility>

#include "account/gesture/GestureSettingViewController.h"
#include "account/passport/LoginViewModel.h"
#include "account/passport/QZComplatform.h"
#include "common/net/HTTPLogicDataBuilder.h"
#include "common/session/LoginInfo.h"
#include "common/session/SessionNotifications.h"
#include "common/ui/ScreenOnShow.h"
#include "platform/net/Url.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"
#include "services/business/ServieCell.h"
#include "shell/web/AdWebViewController.h"

namespace {

constexpr const char* kQueriesTitle = "业务查询";
constexpr const char* kProcessesTitle = "业务办理";
// Height of the table header bar; styleSegmentControl centres the control vertically inside it.
constexpr double kSegmentBarHeight = 50;
constexpr double kSectionGap = 10;
// Grouped sections keep only the header's gap between them.
constexpr double kSectionFooter = 0.1;

// Begins with "/", so it is appended to the base URL as it is, unlike page paths, which
// pageAddress joins with a slash.
constexpr const char* kSimQueryPath = "/platform/card/user/query/byphone";
constexpr const char* kSimNewRequestPage = "mobile/sim_re_1.html";
constexpr const char* kSimOrderPage = "mobile/sim_re_back.html";
constexpr const char* kItemisedBillPage = "mobile/bill_detail.html";

ui::Color red() { return ui::Color::rgb255(226, 25, 50); }

bool signedIn() { return LoginInfo::sharedInstance().isLogined(); }

// A row's text member; nothing when it is missing or not text.
std::optional<std::string> textOf(const core::Value& item, const char* key) { return core::stringMember(item, key); }

// The order of a SIM change under way, when the reply says one is: code 0 and "isAllow" reading as NO.
std::optional<std::string> simChangeOrder(const core::Value& reply) {
    const auto* code = core::member(reply, "code");
    // A non-object reply, or a code that is present and not 0, means no order: {"code":1} gives
    // nothing. A missing code passes as success.
    if (!reply.is_object() || (code && core::intValue(*code) != 0)) return std::nullopt;
    const auto* value = core::member(reply, "value");
    const auto* allowed = value ? core::member(*value, "isAllow") : nullptr;
    // {"code":0,"value":{"isAllow":true}} ends here with nothing, which sends the caller to the
    // new-request page.
    if (allowed && core::boolValue(*allowed)) return std::nullopt;
    const auto* order = value ? core::member(*value, "orderId") : nullptr;
    // Past the allow check, an order is reported even when orderId is missing or null, as an empty
    // string, which still leads to the order page.
    return order && !order->is_null() ? core::description(*order) : std::string();
}

}  // namespace

// shared_from_this needs the scene to be owned by a std::shared_ptr already, as the registered
// factory makes it.
std::weak_ptr<ServiceScene> ServiceScene::weakSelf() { return std::static_pointer_cast<ServiceScene>(shared_from_this()); }

void ServiceScene::loadView() {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    tableView_ = std::make_shared<ui::TableView>(screen, ui::TableViewStyle::Grouped);
    tableView_->setBackgroundColor(ui::Color::rgb255(240, 240, 240));
    const auto self = weakSelf().lock();
    tableView_->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self);
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    // The factory makes dequeueReusableCellWithIdentifier give ServieCell instances, which
    // cellForRowAtIndexPath relies on.
    tableView_->registerCellFactory(ServieCell::kReuseIdentifier, [] { return std::make_shared<ServieCell>(); });

    auto segmentBar = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width(), kSegmentBarHeight});
    segmentBar->setBackgroundColor(ui::Color::whiteColor());
    segmentControl_ = std::make_shared<PillSegmentedControl>();
    segmentControl_->autoresizingMask = ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin;
    segmentBar->addSubview(segmentControl_);
    // The control is inside the bar before styleSegmentControl runs in viewDidLoad, and centring
    // reads the bar's bounds.
    tableView_->setTableHeaderView(segmentBar);
    setView(tableView_);
}

void ServiceScene::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("服务");
    interactive_ = std::make_shared<WaveTransition>();
    segmentControl_->insertSegmentWithTitle(kQueriesTitle, 0);
    segmentControl_->insertSegmentWithTitle(kProcessesTitle, 1);
    segmentControl_->setSelectedSegmentIndex(0);
    // Both titles are inserted before styling, so sizeToFit sizes the control for both of them.
    styleSegmentControl();
    segmentControl_->addTarget(
        [weak = weakSelf()](ui::Control& sender) {
            if (auto self = weak.lock()) self->segmentChanged(dynamic_cast<ui::SegmentedControl*>(&sender));
        },
        ui::ControlEventValueChanged);
    // A null sender selects the queries segment and builds the first rows before any appearance.
    segmentChanged(nullptr);
    // Kept in a member so the observation is held with the scene; the weak capture keeps the
    // closure from owning the scene.
    backButtonObservation_ = core::NotificationCenter::defaultCenter().addObserver(
        notifications::passportScreenClosed, nullptr, [weak = weakSelf()](const core::Notification&) {
            if (auto self = weak.lock()) self->backButtonClicked();
        });
}

void ServiceScene::styleSegmentControl() {
    auto& control = *segmentControl_;
    control.setTintColor(red());
    control.selectedTitleColor = ui::Color::whiteColor();
    control.titleFont = ui::Font::systemFontOfSize(13);
    control.selectionInset = 1;
    control.layer().borderColor = red();
    control.layer().borderWidth = 1;
    control.setBackgroundColor(ui::Color::clearColor());
    control.sizeToFit();
    const ui::Rect bar = control.superview() ? control.superview()->bounds() : ui::Rect{};
    const ui::Size size = control.frame().size;
    // Example: a fitted 160 × 30 control in a 375 × 50 bar gets origin ((375 − 160) / 2, (50 − 30)
    // / 2) = (107.5, 10).
    control.setFrame({(bar.width() - size.width) / 2, (bar.height() - size.height) / 2, size.width, size.height});
    // Half the height turns the ends into semicircles, a radius of 15 for the 30-point fitting
    // height; clipping keeps the selected pill inside them.
    control.layer().cornerRadius = size.height / 2;
    control.setClipsToBounds(true);
}

void ServiceScene::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Signed out, the screen only opens sign-in, and the rows from the last build stay as they
    // are.
    if (!signedIn()) return openSignIn();
    // The callback rebuilds from the switches now stored on the user, so pages that are switched
    // off drop out, then reloads; the weak capture skips all of this if the scene is gone.
    LoginViewModel::onlineConfigisShowHUDBlock([weak = weakSelf()] {
        auto self = weak.lock();
        if (!self) return;
        self->makeRowsForCard();
        self->tableView_->reloadData();
    });
}

void ServiceScene::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (interactive_) interactive_->attachInteractiveGestureToNavigationController(navigationController());
}

void ServiceScene::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    if (interactive_) interactive_->detachInteractiveGesture();
}

void ServiceScene::segmentChanged(const ui::SegmentedControl* sender) {
    // Only index 0 means queries. Both segments are rebuilt, so a segment change also picks up a
    // change of card.
    showsProcesses_ = sender && sender->selectedSegmentIndex() != 0;
    makeRowsForCard();
    tableView_->reloadData();
}

void ServiceScene::makeRowsForCard() {
    const auto& user = LoginInfo::sharedInstance();
    const std::string base = HTTPLogicDataBuilder::baseURL();
    queryItems_ = ServiceRows::forCard(ServiceRows::Segment::queries, base, user.cardType, user.onlineConfigDict);
    processItems_ = ServiceRows::forCard(ServiceRows::Segment::processes, base, user.cardType, user.onlineConfigDict);
}

void ServiceScene::backButtonClicked() {
    const auto tabs = tabBarController();
    // Example: signed out with tab 1 selected, the app goes to tab 0; with tab 2 selected, or
    // while signed in, nothing changes.
    if (signedIn() || !tabs || tabs->selectedIndex() == kAccountTab) return;
    tabs->setSelectedIndex(kHomeTab);
}

void ServiceScene::openSignIn() {
    QZComplatform::PopCommonLoginViewWithGameId(QZComplatform::kGameId, navigationController(), QZComplatform::kSignInTitle, [] {});
}

void ServiceScene::pushController(const std::shared_ptr<ui::ViewController>& controller) {
    const auto navigation = navigationController();
    // A missing controller, such as a storyboard scene that was not found, or a screen outside a
    // navigation stack makes the push do nothing.
    if (!controller || !navigation) return;
    controller->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(controller, true);
}

void ServiceScene::pushWebPage(const std::string& title, const std::string& path) {
    auto page = std::make_shared<AdWebViewController>(title);
    page->requestURLString = ServiceRows::pageAddress(HTTPLogicDataBuilder::baseURL(), path);
    pushController(page);
}

void ServiceScene::gotoBalanceScene() {
    const auto board = ui::Storyboard::storyboardWithName("Account");
    pushController(board ? board->instantiateViewControllerWithIdentifier("BalanceScene") : nullptr);
}

void ServiceScene::changeSimCard() {
    simQuery_ = BlockingIndicator::showFor(*this);
    HTTPLogicDataBuilder::requestWithData(core::Value::object(), HTTPLogicDataBuilder::baseURL() + kSimQueryPath,
                                          HTTPLogicDataBuilder::methodGet,
                                          [weak = weakSelf(), asked = ScreenOnShow(*this)](std::optional<core::Value> reply) {
                                              auto self = weak.lock();
                                              if (!self) return;
                                              // The indicator is hidden before the reply check, so
                                              // a request that gives no reply still clears it.
                                              self->simQuery_.hide();
                                              if (reply && asked.stillOnShow()) self->openSimChangePage(reply);
                                          });
}

void ServiceScene::openSimChangePage(const std::optional<core::Value>& reply) {
    // changeSimCard calls this only with a reply present, which the dereference needs.
    const auto order = simChangeOrder(*reply);
    // The order number is the server's text: escaped, it can neither add nor cut query parameters.
    pushWebPage("补换卡", order ? std::string(kSimOrderPage) + "?orderNo=" + net::percentEscape(*order, net::Escaping::unreserved) +
                                       "&personal=1"
                                 : std::string(kSimNewRequestPage));
}

void ServiceScene::transform() {
    // Only a 199 card gets the conversion page; any other card is shown the unsupported page.
    if (LoginInfo::sharedInstance().is199Card()) return pushWebPage("语音流量互转", "mobile/transform.html");
    pushWebPage("袋鼬移动", "mobile/unsupport.html");
}

void ServiceScene::performItem(const core::Value& item) {
    // A missing "MNeedLogin" compares unequal to "1", so such a row runs even when signed out.
    if (textOf(item, "MNeedLogin") == "1" && !signedIn()) return openSignIn();
    // The checks run in the order CLASS, LINK, METHOD, and the first one present ends the call.
    if (const auto name = textOf(item, "CLASS")) {
        const auto board = ui::Storyboard::storyboardWithName(*name);
        return pushController(board ? board->instantiateViewControllerWithIdentifier(*name) : nullptr);
    }
    if (const auto link = textOf(item, "LINK")) {
        auto page = std::make_shared<AdWebViewController>(textOf(item, "NAME").value_or(""));
        page->requestURLString = *link;
        return pushController(page);
    }
    // Built once, on first use; the member pointers are called on this scene.
    static const std::map<std::string, void (ServiceScene::*)()> actions{
        {"gotoBalanceScene", &ServiceScene::gotoBalanceScene},
        {"changeSimCard", &ServiceScene::changeSimCard},
        {"transform", &ServiceScene::transform},
    };
    const auto method = textOf(item, "METHOD");
    const auto action = method ? actions.find(*method) : actions.end();
    if (action != actions.end()) (this->*action->second)();
}

std::shared_ptr<WaveTransition> ServiceScene::animationControllerForOperation(WaveTransition::Operation operation,
                                                                              const std::shared_ptr<ui::ViewController>&,
                                                                              const std::shared_ptr<ui::ViewController>&) const {
    return operation == WaveTransition::Operation::none ? nullptr : interactive_;
}

std::vector<std::shared_ptr<ui::TableViewCell>> ServiceScene::visibleCells() const {
    return tableView_ ? tableView_->visibleCells() : std::vector<std::shared_ptr<ui::TableViewCell>>{};
}

void ServiceScene::clickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    if (buttonIndex == 1) GestureSettingViewController::pushFirstSetUp(navigationController());
}

void ServiceScene::inputGestureFinished() { pushWebPage("查详单", kItemisedBillPage); }

const core::Value* ServiceScene::itemAt(ui::IndexPath indexPath) const {
    const auto& shown = items();
    // Negative or out-of-range sections and negative rows give nothing; rows past the end are
    // caught on the return line.
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(shown.size()) || indexPath.row < 0) return nullptr;
    // Sections are counted in the map's key order, so section 0 is "A" when it is present;
    // std::next walks there one step at a time.
    const auto& rows = std::next(shown.begin(), indexPath.section)->second;
    return indexPath.row < static_cast<int>(rows.size()) ? &rows[static_cast<std::size_t>(indexPath.row)] : nullptr;
}

int ServiceScene::numberOfSectionsInTableView(ui::TableView&) { return static_cast<int>(items().size()); }

int ServiceScene::numberOfRowsInSection(ui::TableView&, int section) {
    const auto& shown = items();
    if (section < 0 || section >= static_cast<int>(shown.size())) return 0;
    return static_cast<int>(std::next(shown.begin(), section)->second.size());
}

std::shared_ptr<ui::TableViewCell> ServiceScene::cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    // The dequeued cell is returned even when no row matches; it is filled only when it is a
    // ServieCell and the row exists.
    auto cell = tableView.dequeueReusableCellWithIdentifier(ServieCell::kReuseIdentifier);
    const auto* item = itemAt(indexPath);
    if (auto serviceCell = std::dynamic_pointer_cast<ServieCell>(cell); serviceCell && item) {
        // Every cell gets the same isKaiTong flag; the cell itself decides whether to show it.
        serviceCell->refreshUI(*item, isKaiTong);
    }
    return cell;
}

double ServiceScene::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) { return ServieCell::kHeight; }

std::optional<double> ServiceScene::heightForHeaderInSection(ui::TableView&, int) { return kSectionGap; }

std::optional<double> ServiceScene::heightForFooterInSection(ui::TableView&, int) { return kSectionFooter; }

void ServiceScene::didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    // Deselected first, with animation, so the row is not left highlighted while the action runs.
    tableView.deselectRowAtIndexPath(indexPath, true);
    // A copy: the action may make the rows again.
    if (const auto* item = itemAt(indexPath)) performItem(core::Value(*item));
}
