#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "services/settings/SettingTableViewCell.h"

// The settings screen (storyboard "SettingScene", scene "SettingScene"): a short fixed table.
//
//   section 0: clear the cache          section 2: share the app; push messages (a switch)
//   section 1: about                    section 3: password management
//
// and, while the subscriber was signed in when the screen loaded, the sign-out button below. The push
// switch shows the stored "PUSHSWITCH" when there is one and stores every change. Clearing the cache
// empties Library/Caches on a background queue (links inside are removed, never followed) and then
// toasts. A confirmed sign-out signs the subscriber out even when the screen has gone meanwhile.
// Main thread only.
class SettingScene : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr const char* kStoryboardName = "SettingScene";
    static constexpr const char* kStoryboardIdentifier = "SettingScene";
    // The segue of the password management row.
    static constexpr const char* kManagePasswordSegue = "showManagePasswordSegue";
    static constexpr const char* kPushSwitchKey = "PUSHSWITCH";
    // After "确认退出": the sign-out, then the return to the stack's root.
    static constexpr double kSignOutDelay = 0.1;
    static constexpr double kPopDelay = 1.0;

    // Outlets of the scene.
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::Switch> pushSwitch;
    std::shared_ptr<ui::Button> exitButton;

    void loadView() override;
    void viewDidLoad() override;

    int numberOfSectionsInTableView(ui::TableView& table) override;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& table, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

    // Stores the switch's position under "PUSHSWITCH".
    void pushMsgOn(ui::Switch& sender);
    // Signs out, then returns this screen's stack to its root a second later.
    void exitLogin();
    void clearCacheSuccess();

    // Signs the operator user out, whichever screen asked: forgets the phone, password and stored
    // credentials, toasts "成功退出登录" and posts "QZLogout".
    static void signOut();

private:
    std::shared_ptr<SettingTableViewCell> makeRow(const char* title);
    void askToSignOut();
    void clearCache();
    void showAbout();
    void presentShareSheet();

    // The rows by section, made with the view.
    std::vector<std::vector<std::shared_ptr<SettingTableViewCell>>> rows_;
};
