/*
 * Builds the settings table in code. loadView makes every cell once into rows_, section by
 * section, along with the push switch and the sign-out button in the table footer, and the data
 * source serves those cells. viewDidLoad wires up the data source and delegate, loads the stored
 * push position, and decides once whether the sign-out button acts or is hidden. Only row 0 of
 * each section reacts to a tap, leading to cache clearing, the about screen, the share sheet or
 * the password segue. Sign-out starts from a confirmation alert and, after a short delay, runs
 * through exitLogin or the static signOut; exitLogin then pops the navigation stack.
 */
#include "services/settings/SettingScene.h"

#include <string>

#include "account/passport/LoginViewModel.h"
#include "common/session/LoginInfo.h"
#include "common/session/SessionNotifications.h"
#include "common/ui/HUD.h"
#include "platform/core/Bundle.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/vendor/AnalyticsClient.h"
#include "platform/vendor/ShareClient.h"
#include "services/settings/AboutScene.h"
#include "services/settings/InvitationText.h"

namespace {

constexpr double kSectionGap = 10;
constexpr double kFooterHeight = 90;
const std::vector<std::string> kSharePlatforms{"sina", "wxsession", "wxtimeline", "qq", "tencent"};

}  // namespace

// Every row starts as a plain, tappable title with a disclosure arrow, with the cell's logo,
// description, button and switch hidden; callers show whichever of these they need.
std::shared_ptr<SettingTableViewCell> SettingScene::makeRow(const char* title) {
    auto cell = std::make_shared<SettingTableViewCell>();
    cell->settingTextLable->setText(title);
    cell->settingLogoImageView->setHidden(true);
    cell->settingTextDescLable->setHidden(true);
    cell->settingButton->setHidden(true);
    cell->settingSwitch->setHidden(true);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::Default;
    cell->accessoryType = ui::TableViewCellAccessoryType::DisclosureIndicator;
    return cell;
}

void SettingScene::loadView() {
    auto root = std::make_shared<ui::View>(ui::Screen::mainScreen().bounds());
    root->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    root->setBackgroundColor(ui::Color::rgb255(240, 240, 240));
    tableView = std::make_shared<ui::TableView>(root->bounds(), ui::TableViewStyle::Grouped);
    tableView->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    tableView->setBackgroundColor(ui::Color::clearColor());
    root->addSubview(tableView);

    auto pushRow = makeRow("消息推送");
    // The push row has no arrow and no selection look, since its switch, not a tap, is what
    // changes it.
    pushRow->accessoryType = ui::TableViewCellAccessoryType::None;
    pushRow->selectionStyle = ui::TableViewCellSelectionStyle::None;
    pushRow->settingSwitch->setHidden(false);
    // The scene's own position until the subscriber chooses one.
    pushRow->settingSwitch->setOn(true);
    pushSwitch = pushRow->settingSwitch;
    // Four sections with one row each, except section 2, whose second row is the push switch.
    rows_ = {{makeRow("清除缓存")}, {makeRow("关于我们")}, {makeRow("分享给好友"), pushRow}, {makeRow("密码管理")}};

    const double width = root->bounds().width();
    auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, width, kFooterHeight});
    // The button sits 30 points into the 90-point footer with 15 points on each side: a width of
    // 320 gives a button 290 wide.
    exitButton = std::make_shared<ui::Button>(ui::Rect{15, 30, width - 30, 44});
    exitButton->setTitle("退出登录", ui::ControlStateNormal);
    exitButton->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    exitButton->setBackgroundColor(ui::Color::rgb255(226, 25, 50));
    exitButton->layer().cornerRadius = 4;
    footer->addSubview(exitButton);
    tableView->setTableFooterView(footer);
    setView(root);
}

void SettingScene::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("设置");
    const auto self = std::static_pointer_cast<SettingScene>(shared_from_this());
    const std::weak_ptr<SettingScene> weak = self;
    tableView->dataSource = std::weak_ptr<ui::TableViewDataSource>(self);
    tableView->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));

    auto& defaults = core::UserDefaults::standard();
    // Without a stored value, the switch keeps the on position set in loadView.
    if (defaults.objectForKey(kPushSwitchKey)) pushSwitch->setOn(defaults.boolForKey(kPushSwitchKey));
    pushSwitch->addTarget(
        [weak](ui::Control& sender) {
            auto screen = weak.lock();
            // The cast guards the action: only a Switch sender reaches pushMsgOn, and only while
            // the screen is alive.
            if (auto* control = dynamic_cast<ui::Switch*>(&sender); screen && control) screen->pushMsgOn(*control);
        },
        ui::ControlEventValueChanged);

    // Settled once: signing in elsewhere while the screen is open shows no button.
    if (LoginInfo::sharedInstance().isLogined()) {
        exitButton->addTarget(
            [weak](ui::Control&) {
                if (auto screen = weak.lock()) screen->askToSignOut();
            },
            ui::ControlEventTouchUpInside);
    } else {
        exitButton->setHidden(true);
    }
    tableView->reloadData();
}

int SettingScene::numberOfSectionsInTableView(ui::TableView&) { return static_cast<int>(rows_.size()); }

int SettingScene::numberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(rows_.size())) return 0;
    return static_cast<int>(rows_[section].size());
}

std::shared_ptr<ui::TableViewCell> SettingScene::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    // at() throws on a path outside the rows made in loadView.
    return rows_.at(indexPath.section).at(indexPath.row);
}

// Each section gets a 10-point gap above it and next to no footer below it.
std::optional<double> SettingScene::heightForHeaderInSection(ui::TableView&, int) { return kSectionGap; }

std::optional<double> SettingScene::heightForFooterInSection(ui::TableView&, int) { return 0.1; }

void SettingScene::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // Only the first row of a section acts, so a tap on the push row is ignored.
    if (indexPath.row != 0) return;
    switch (indexPath.section) {
        case 0:
            return clearCache();
        case 1:
            return showAbout();
        case 2:
            vendor::AnalyticsClient::shared().event("fenxiang");
            return presentShareSheet();
        case 3:
            // The password screen lives in another storyboard; the segue names it.
            performSegueWithIdentifier(kManagePasswordSegue);
            return;
        default:
            return;
    }
}

void SettingScene::pushMsgOn(ui::Switch& sender) {
    auto& defaults = core::UserDefaults::standard();
    defaults.setBool(sender.isOn(), kPushSwitchKey);
    // synchronize asks for the defaults to be written out now.
    defaults.synchronize();
}

void SettingScene::askToSignOut() {
    vendor::AnalyticsClient::shared().event("tuichu");
    auto alert = std::make_shared<ui::AlertView>("", "退出当前账号？", std::weak_ptr<ui::AlertViewDelegate>(), "取消",
                                                 std::vector<std::string>{"确认退出"});
    const std::weak_ptr<SettingScene> weak = std::static_pointer_cast<SettingScene>(shared_from_this());
    alert->clickedHandler = [weak](ui::AlertView&, int index) {
        // Index 1 is the "确认退出" button; "取消" or any other index leaves the subscriber signed in.
        if (index != 1) return;
        // A confirmed sign-out happens also when the subscriber has left the screen meanwhile; only
        // the return to the root needs the screen.
        core::RunLoop::main().postDelayed(kSignOutDelay, [weak] {
            if (auto screen = weak.lock()) screen->exitLogin();
            else signOut();
        });
    };
    alert->show();
}

void SettingScene::signOut() {
    auto& user = LoginInfo::sharedInstance();
    // The phone and password are cleared before the stored user data goes and before listeners
    // hear of the logout.
    user.loginPhone.reset();
    user.loginPassword.reset();
    LoginViewModel::clearUserData();
    HUD::showToast("成功退出登录");
    core::NotificationCenter::defaultCenter().post(notifications::logout);
}

void SettingScene::exitLogin() {
    signOut();
    // The pop closure holds the screen strongly, which keeps the screen alive until the pop runs a
    // second later.
    core::RunLoop::main().postDelayed(kPopDelay, [self = std::static_pointer_cast<SettingScene>(shared_from_this())] {
        if (auto stack = self->navigationController()) stack->popToRootViewControllerAnimated(true);
    });
}

void SettingScene::clearCache() {
    // The folder is found here: the sandbox is the main thread's.
    auto folder = core::Sandbox::caches();
    core::DispatchQueue::global().async(
        [self = std::static_pointer_cast<SettingScene>(shared_from_this()), folder = std::move(folder)]() mutable {
            core::Sandbox::removeContents(folder);
            // The toast goes back to the main run loop, since the deletion ran on the background
            // queue.
            core::RunLoop::main().post([self = std::move(self)] { self->clearCacheSuccess(); });
        });
}

void SettingScene::clearCacheSuccess() { HUD::showToast("清理成功"); }

void SettingScene::showAbout() {
    vendor::AnalyticsClient::shared().event("about us");
    const auto stack = navigationController();
    // Without a navigation stack there is nowhere to push, so the tap does nothing.
    if (!stack) return;
    auto about = std::make_shared<AboutScene>();
    about->hidesBottomBarWhenPushed = true;
    stack->pushViewController(about, true);
}

void SettingScene::presentShareSheet() {
    const auto& settings = core::Settings::shared();
    const auto storeUrl = settings.text("share.url");
    auto& share = vendor::ShareClient::shared();
    // The share client is given its platform keys from the settings each time, together with the
    // store address, before the sheet opens.
    share.setWXAppId(settings.text("share.weChat.appId"), settings.text("share.weChat.appSecret"), storeUrl);
    share.setQQWithAppId(settings.text("share.qq.appId"), settings.text("share.qq.appKey"), storeUrl);
    share.setAppKey(settings.text("analytics.appKey"));
    // The sheet offers the five platforms in kSharePlatforms, with the invitation text and the
    // app's primary icon; this screen is passed along with them, held weakly.
    share.presentSnsIconSheetView({weak_from_this(), invitationText(), std::nullopt,
                                   core::Bundle::mainBundle().primaryIconName(), kSharePlatforms});
}
