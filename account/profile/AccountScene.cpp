/*
 * Runs the account tab's screen: a grouped table of menu rows under a header view that shows the
 * subscriber's details and amounts. queryAllInfo sends three requests into one ReplyJoin, and its
 * callback hands the three replies to showHeaderAnswers once all have arrived. exitLogin bumps
 * signOuts_, so a callback from any refresh started before it returns without touching the header.
 * Rows come from a static table of titles and member-function pointers, which
 * didSelectRowAtIndexPath calls. loadView must run before viewDidLoad and every header accessor,
 * since they all dereference loginedView_.
 */
#include "account/profile/AccountScene.h"

#include <utility>

#include "account/passport/LoginViewModel.h"
#include "account/passport/QZComplatform.h"
#include "common/net/ReplyJoin.h"
#include "common/net/HTTPLogicDataBuilder.h"
#include "common/session/ConfigUtils.h"
#include "common/session/LoginInfo.h"
#include "common/session/SessionNotifications.h"
#include "common/ui/HUD.h"
#include "common/util/GToolUtil.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/vendor/AnalyticsClient.h"
#include "shell/web/AdWebViewController.h"
#include "shell/web/WebNotifications.h"

namespace {

// Appended to an amount's text by amountText to make the label's text.
constexpr const char* kCurrencySuffix = " 栗栗币";
constexpr const char* kUserInfoFailed = "请求失败，请重试";
constexpr const char* kCellIdentifier = "AccountCell";
// Returned as the header height of every section.
constexpr double kSectionGap = 10;
// Grouped sections keep only the header's gap between them.
constexpr double kSectionFooter = 0.1;

constexpr const char* kTariffPage = "/mobile/zffw.html";
constexpr const char* kAddressPage = "/mobile/address_manger.html";
constexpr const char* kTopUpPage = "/mcharge/qcharge.html";

constexpr const char* kFeedbackStoryboard = "SettingScene";
constexpr const char* kFeedbackScene = "FDScene";

// Reads LoginInfo at call time, so a callback checks the state at the moment it runs, not when it
// was set up.
bool signedIn() { return LoginInfo::sharedInstance().isLogined(); }

// A member that is there and not null.
const core::Value* presentMember(const core::Value& object, std::string_view key) {
    // A member holding null counts as absent, so {"value": null} is handled like a reply with no
    // "value".
    const auto* value = core::member(object, key);
    return value && !value->is_null() ? value : nullptr;
}

// The text of a member of the reply's "value", or empty when there is none.
std::string valueText(const core::Value* value, std::string_view key) {
    // A missing "value" or key gives "", so the label is cleared rather than keeping text from an
    // earlier subscriber.
    const auto* text = value ? presentMember(*value, key) : nullptr;
    return text ? core::description(*text) : std::string();
}

// nullopt, not "0", when there is no amount, so callers can tell "no answer" from an amount of
// zero.
std::optional<std::string> amountText(const core::Value* amount) {
    if (!amount) return std::nullopt;
    return core::description(*amount) + kCurrencySuffix;
}

// The consumption a reply carries: its "value" when the code says success, else nothing.
const core::Value* consumedAmount(const std::optional<core::Value>& reply) {
    // A reply that is not an object, has no "code", or has a non-zero code (for example 1) gives
    // nullptr, and the consumption label then keeps its text.
    if (!reply || !reply->is_object()) return nullptr;
    const auto* code = core::member(*reply, "code");
    if (!code || core::intValue(*code) != 0) return nullptr;
    return presentMember(*reply, "value");
}

}  // namespace

// shared_from_this needs the scene to be owned by a shared_ptr already. Callbacks hold this weak
// pointer so they do not keep the scene alive and do nothing once it is gone.
std::weak_ptr<AccountScene> AccountScene::weakSelf() { return std::static_pointer_cast<AccountScene>(shared_from_this()); }

void AccountScene::loadView() {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    tableView_ = std::make_shared<ui::TableView>(screen, ui::TableViewStyle::Grouped);
    tableView_->setBackgroundColor(ui::Color::rgb255(240, 240, 240));
    // The scene is its own data source and delegate, which is why it needs shared ownership before
    // loadView.
    const auto self = std::static_pointer_cast<AccountScene>(shared_from_this());
    tableView_->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self);
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    tableView_->registerCellFactory(kCellIdentifier, [] {
        return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    });
    // Zero height for now; viewDidLoad gives the header its real frame.
    loginedView_ = AccountHeaderView::create({0, 0, screen.width(), 0});
    setView(tableView_);
}

void AccountScene::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("我的");

    activityV()->setHidden(true);
    const double width = ui::Screen::mainScreen().bounds().width();
    // Keeps the header at a 141:320 ratio. For example, a width of 375 gives 375 * 141 / 320 =
    // 165.234375.
    loginedView_->setFrame({0, 0, width, width * 141 / 320});
    tableView_->setTableHeaderView(loginedView_);
    // The details panel stays hidden until showUnfilledPanel or a user-info reply shows it.
    userInfoV()->setHidden(true);

    if (signedIn()) {
        // A signed-in subscriber never sees the signed-out panel, not even while the refresh runs.
        showUnfilledPanel("");
        queryAllInfo();
    }
    accountInfo = std::make_shared<AccountInfo>();
    // The header lays its one-pixel lines out against the balance column on every layout.
    loginedView_->layoutIfNeeded();

    wireHeaderButtons();
    const auto weak = weakSelf();
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle("设置", ui::BarButtonItem::Style::Plain,
                                                                        [weak](ui::BarButtonItem&) {
                                                                            if (auto self = weak.lock()) self->showSetting();
                                                                        }));
    subscribeToNotifications();
}

void AccountScene::wireHeaderButtons() {
    const auto weak = weakSelf();
    maskButton()->addTarget([weak](ui::Control&) {
        auto self = weak.lock();
        if (!self) return;
        // Sign-in state is checked at tap time. While a refresh runs, both buttons are disabled,
        // so a tap cannot start a second one.
        if (signedIn()) {
            self->queryAllInfo();
        } else {
            // Nothing runs after this sign-in completes.
            self->openSignIn([] {});
        }
    }, ui::ControlEventTouchUpInside);
    loginButton()->addTarget([weak](ui::Control&) {
        if (auto self = weak.lock()) self->openSignIn([] {});
    }, ui::ControlEventTouchUpInside);
    // The mask follows the sign-in button from here on (setSignInEnabled changes both).
    maskButton()->setEnabled(loginButton()->isEnabled());
    maskButton()->setHidden(loginButton()->isHidden());
    chargeButton()->addTarget([weak](ui::Control&) {
        if (auto self = weak.lock()) self->pushWebPage("快速充值", kTopUpPage);
    }, ui::ControlEventTouchUpInside);
}

void AccountScene::subscribeToNotifications() {
    auto& center = core::NotificationCenter::defaultCenter();
    const auto weak = weakSelf();
    // The observation tokens are kept in observations_ for as long as the scene lives.
    observations_.push_back(center.addObserver(notifications::logout, nullptr, [weak](const core::Notification&) {
        if (auto self = weak.lock()) self->exitLogin();
    }));
    observations_.push_back(center.addObserver(notifications::chargeSucceeded, nullptr, [weak](const core::Notification&) {
        auto self = weak.lock();
        // A top-up refreshes the header only while signed in.
        if (self && signedIn()) self->queryAllInfo();
    }));
    observations_.push_back(center.addObserver(kGotoMessageSceneNotification, nullptr, [weak](const core::Notification&) {
        if (auto self = weak.lock()) self->gotoMessageScene();
    }));
}

void AccountScene::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (!signedIn()) return;
    // Each appearance sends three new requests even if a refresh is already pending. Every
    // finished join then calls showHeaderAnswers in turn.
    core::RunLoop::main().postDelayed(kAppearRefreshDelay, [weak = weakSelf()] {
        if (auto self = weak.lock()) self->queryAllInfo();
    });
}

void AccountScene::setSignInEnabled(bool enabled) {
    loginButton()->setEnabled(enabled);
    maskButton()->setEnabled(enabled);
}

void AccountScene::queryAllInfo() {
    // The balance is cleared first so an old amount is not shown during the refresh.
    loginedView_->clearBalanceForRefresh();
    setSignInEnabled(false);
    activityV()->setHidden(false);
    activityV()->startAnimating();

    // Answers of a refresh that a sign-out overtook would fill the header of someone signed out.
    const auto join = std::make_shared<ReplyJoin>(3, [weak = weakSelf(), signOuts = signOuts_](std::vector<ReplyJoin::Reply> replies) {
        auto self = weak.lock();
        if (!self || self->signOuts_ != signOuts) return;
        // Replies are indexed by the slot given to ReplyJoin::answer below: 0 balance, 1 user
        // info, 2 consumption.
        self->showHeaderAnswers(replies[0], replies[1], replies[2]);
    });
    HTTPLogicDataBuilder::getPhoneCardBiboBalanceWithFinishBlock(ReplyJoin::answer(join, 0));
    LoginViewModel::queryUserInfoBlock(ReplyJoin::answer(join, 1));
    HTTPLogicDataBuilder::requestWithData(core::Value::object(),
                                          HTTPLogicDataBuilder::baseURL() + "/platform/personal/bill/user/consum",
                                          HTTPLogicDataBuilder::methodGet, ReplyJoin::answer(join, 2));
}

void AccountScene::showHeaderAnswers(const std::optional<core::Value>& balance, const std::optional<core::Value>& userInfo,
                                     const std::optional<core::Value>& consumption) {
    // A missing reply or a missing or null "value" passes nullopt to the header.
    loginedView_->showRefreshedBalance(amountText(balance ? presentMember(*balance, "value") : nullptr));
    if (ConfigUtils::sharedInstance().isShowConsume) {
        // The consumption label changes only when the switch is on and the reply has code 0 and a
        // value.
        if (const auto text = amountText(consumedAmount(consumption))) xiaofeiBBBLbl()->setText(*text);
    }
    // A user-info reply with no "value" still shows the panel, with an empty name, card and phone.
    if (userInfo) {
        const auto* value = presentMember(*userInfo, "value");
        mobileLbl()->setText(GToolUtil::formatPhoneSpecifiedString(valueText(value, "phone")));
        userNameLbl()->setText(valueText(value, "customName"));
        cardNameLbl()->setText(valueText(value, "cardName"));
        userInfoV()->setHidden(false);
        unLoginedV()->setHidden(true);
        loginedView_->setNeedsLayout();
        // Later failed refreshes check this flag and leave these details in place.
        detailsShown_ = true;
    } else {
        HUD::showToast(kUserInfoFailed);
        // If a refresh fails before any details were shown, the name label shows kTapToRefresh,
        // and a tap on the mask retries.
        if (signedIn() && !detailsShown_) showUnfilledPanel(kTapToRefresh);
    }

    // Ends the refresh whichever replies failed.
    setSignInEnabled(true);
    activityV()->stopAnimating();
    activityV()->setHidden(true);
    HUD::hideUIBlockingIndicator();
}

void AccountScene::showUnfilledPanel(const std::string& hint) {
    // Uses the phone stored at sign-in, or "" when none is known.
    mobileLbl()->setText(GToolUtil::formatPhoneSpecifiedString(LoginInfo::sharedInstance().loginPhone.value_or("")));
    userNameLbl()->setText(hint);
    cardNameLbl()->setText("");
    userInfoV()->setHidden(false);
    unLoginedV()->setHidden(true);
    loginedView_->setNeedsLayout();
}

void AccountScene::exitLogin() {
    // Makes every refresh still waiting drop its replies.
    ++signOuts_;
    detailsShown_ = false;
    userInfoV()->setHidden(true);
    unLoginedV()->setHidden(false);
    setSignInEnabled(true);
    activityV()->stopAnimating();
    activityV()->setHidden(true);
    yueBBBLbl()->setText(AccountHeaderView::kNoAmount);
    xiaofeiBBBLbl()->setText(AccountHeaderView::kNoAmount);
}

void AccountScene::showSetting() { performSegueWithIdentifier(kSettingSegue); }

void AccountScene::gotoMessageScene() { pushScene("MessageScene", "MessageScene"); }

void AccountScene::pushScene(const std::string& storyboard, const std::string& identifier) {
    const auto board = ui::Storyboard::storyboardWithName(storyboard);
    // A missing storyboard, scene or navigation controller leaves the screen as it is.
    const auto scene = board ? board->instantiateViewControllerWithIdentifier(identifier) : nullptr;
    const auto navigation = navigationController();
    if (!scene || !navigation) return;
    scene->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(scene, true);
}

void AccountScene::pushWebPage(const std::string& title, const std::string& path) {
    AdWebViewController::pushOperatorPage(navigationController(), title, path);
}

void AccountScene::openSignIn(std::function<void()> completion) {
    QZComplatform::PopCommonLoginViewWithGameId(QZComplatform::kGameId, navigationController(), QZComplatform::kSignInTitle, std::move(completion));
}

void AccountScene::openWebPageSignedIn(const std::string& title, const std::string& path) {
    // The completion checks sign-in again, so the page opens only if the subscriber is signed in
    // when it runs.
    if (signedIn()) return pushWebPage(title, path);
    openSignIn([weak = weakSelf(), title, path] {
        auto self = weak.lock();
        if (self && signedIn()) self->pushWebPage(title, path);
    });
}

void AccountScene::openTariffPage() { openWebPageSignedIn("资费介绍", kTariffPage); }

void AccountScene::openAddressPage() { openWebPageSignedIn("地址管理", kAddressPage); }

void AccountScene::openFeedback() { pushScene(kFeedbackStoryboard, kFeedbackScene); }

void AccountScene::changePassword() {
    // When signed out, only the sign-in opens; the password screen does not follow afterwards.
    if (!signedIn()) return openSignIn([] {});
    // Reported before the screen opens.
    vendor::AnalyticsClient::shared().event("xiugaimima");
    QZComplatform::PopModifyPasswordViewWithGameId(QZComplatform::kGameId, navigationController());
}

const std::vector<std::vector<AccountScene::Row>>& AccountScene::rows() {
    // As the storyboard scene shows them; section 0 starts with the tab's own heading.
    static const std::vector<std::vector<Row>> table{
        {{"账户服务", nullptr},
         {"资费介绍", &AccountScene::openTariffPage},
         {"修改密码", &AccountScene::changePassword},
         {"地址管理", &AccountScene::openAddressPage}},
        {{"消息中心", &AccountScene::gotoMessageScene}},
        {{"意见反馈", &AccountScene::openFeedback}},
    };
    return table;
}

int AccountScene::numberOfSectionsInTableView(ui::TableView&) { return static_cast<int>(rows().size()); }

int AccountScene::numberOfRowsInSection(ui::TableView&, int section) {
    // Out-of-range sections report no rows.
    if (section < 0 || section >= static_cast<int>(rows().size())) return 0;
    return static_cast<int>(rows()[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<ui::TableViewCell> AccountScene::cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    // Relies on the factory registered in loadView for kCellIdentifier.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    // Indexes without checks, trusting the table to ask only for paths within the counts above.
    const Row& row = rows()[static_cast<std::size_t>(indexPath.section)][static_cast<std::size_t>(indexPath.row)];
    // A heading gets a smaller grey font, no disclosure arrow and no selection highlight.
    const bool heading = row.action == nullptr;
    cell->textLabel()->setText(row.title);
    cell->textLabel()->setFont(ui::Font::systemFontOfSize(heading ? 13 : 16));
    cell->textLabel()->setTextColor(heading ? ui::Color::rgb255(140, 140, 140) : ui::Color::rgb255(51, 51, 51));
    cell->accessoryType = heading ? ui::TableViewCellAccessoryType::None : ui::TableViewCellAccessoryType::DisclosureIndicator;
    cell->selectionStyle = heading ? ui::TableViewCellSelectionStyle::None : ui::TableViewCellSelectionStyle::Default;
    return cell;
}

std::optional<double> AccountScene::heightForHeaderInSection(ui::TableView&, int) { return kSectionGap; }

std::optional<double> AccountScene::heightForFooterInSection(ui::TableView&, int) { return kSectionFooter; }

void AccountScene::didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    // Deselects first, so the highlight clears even when the tap leads nowhere.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(rows().size())) return;
    const auto& section = rows()[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(section.size())) return;
    // Calls the member function on this scene; a heading's null action is skipped.
    if (const auto action = section[static_cast<std::size_t>(indexPath.row)].action) (this->*action)();
}
