#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/profile/AccountHeaderView.h"
#include "account/profile/AccountInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

// The account tab's root screen, alive for the whole process: a table whose header shows the signed-in
// subscriber's phone, name, card, virtual-currency balance and (when the display switch allows) this
// month's consumption, or a sign-in panel; its rows open the tariff and address pages, the
// change-password screen, the message centre and the feedback screen; "设置" opens the settings.
//
// A header refresh sends the balance, user-info and consumption requests at once and fills the header
// when all three have answered; a failed one leaves its part of the header as it was before the
// refresh, and the header always completes. Signed in, the header shows the signed-in
// panel whatever the answers (with only the phone known until the user info arrives), and a tap on it
// refreshes again; signed out, the tap opens the sign-in. A sign-out drops every refresh still
// waiting. Runs a refresh when its view loads, 0.1 s after every appearance and on
// "kCHARE_SUCCESS_NOTIFICATION", each only while signed in.
//
// Observes from view load on: "QZLogout", "kCHARE_SUCCESS_NOTIFICATION", "GOTO_MESSAGE_SCENE".
class AccountScene : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // Where the application delegate finds this screen, and the segue to the settings.
    static constexpr const char* kStoryboardName = "Account";
    static constexpr const char* kStoryboardIdentifier = "AccountScene";
    static constexpr const char* kSettingSegue = "showSettingSegue";
    static constexpr const char* kSettingStoryboard = "SettingScene";
    static constexpr const char* kSettingScene = "SettingScene";
    // Posted (no user info) when a push message arrived while the app was in the background.
    static constexpr const char* kGotoMessageSceneNotification = "GOTO_MESSAGE_SCENE";
    static constexpr double kAppearRefreshDelay = 0.1;

    AccountScene() = default;

    // The storyboard scene's outlets, made by loadView.
    std::shared_ptr<AccountHeaderView> loginedView() const { return loginedView_; }
    std::shared_ptr<ui::View> unLoginedV() const { return header().unLoginedV(); }
    std::shared_ptr<ui::Button> loginButton() const { return header().loginButton(); }
    std::shared_ptr<ui::View> userInfoV() const { return header().userInfoV(); }
    std::shared_ptr<ui::View> line1() const { return header().line1(); }
    std::shared_ptr<ui::View> line2() const { return header().line2(); }
    std::shared_ptr<ui::View> bus1() const { return header().bus1(); }
    std::shared_ptr<ui::Label> yueBBBLbl() const { return header().yueBBBLbl(); }
    std::shared_ptr<ui::Label> xiaofeiBBBLbl() const { return header().xiaofeiBBBLbl(); }
    std::shared_ptr<ui::Label> mobileLbl() const { return header().mobileLbl(); }
    std::shared_ptr<ui::Label> userNameLbl() const { return header().userNameLbl(); }
    std::shared_ptr<ui::Label> cardNameLbl() const { return header().cardNameLbl(); }
    std::shared_ptr<ui::Button> chargeButton() const { return header().chargeButton(); }
    std::shared_ptr<ui::ActivityIndicator> activityV() const { return header().activityV(); }
    std::shared_ptr<ui::Button> maskButton() const { return header().maskButton(); }
    std::shared_ptr<ui::TableView> tableView() const { return tableView_; }

    // Created empty when the view loads; kept with the screen, never filled.
    std::shared_ptr<AccountInfo> accountInfo;
    // Kept with the screen; the signed-in state always comes from LoginInfo.
    bool isLogined = false;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Refreshes the header from the three requests.
    void queryAllInfo();
    // Fills the header from a refresh's answers (balance, user info, consumption), each a reply or
    // nothing, and ends the refresh: sign-in button enabled, spinner stopped, blocking indicator hidden.
    void showHeaderAnswers(const std::optional<core::Value>& balance, const std::optional<core::Value>& userInfo,
                           const std::optional<core::Value>& consumption);
    // The signed-out header ("QZLogout").
    void exitLogin();
    // What the signed-in panel says while the subscriber's details could not be fetched.
    static constexpr const char* kTapToRefresh = "信息获取失败，点击刷新";
    void showSetting();
    void gotoMessageScene();

    // Rows: section 0 the heading, the tariff page, change password and the address page; section 1
    // the message centre; section 2 the feedback screen.
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

private:
    // A row of the table: its title and what a tap does (nothing for none).
    struct Row {
        const char* title;
        void (AccountScene::*action)();
    };
    static const std::vector<std::vector<Row>>& rows();

    const AccountHeaderView& header() const { return *loginedView_; }
    std::weak_ptr<AccountScene> weakSelf();
    void wireHeaderButtons();
    void subscribeToNotifications();
    // Changes the sign-in button and the mask button over the header together.
    void setSignInEnabled(bool enabled);
    // The signed-in panel with the phone the sign-in knows and no details (`hint` in their place).
    void showUnfilledPanel(const std::string& hint);
    void openSignIn(std::function<void()> completion);
    // A web page of the operator's site (path under the platform's base URL); signed out, the
    // sign-in comes first and the page opens when it succeeded.
    void openWebPageSignedIn(const std::string& title, const std::string& path);
    void pushWebPage(const std::string& title, const std::string& path);
    void pushScene(const std::string& storyboard, const std::string& identifier);
    void openTariffPage();
    void changePassword();
    void openAddressPage();
    void openFeedback();

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<AccountHeaderView> loginedView_;
    std::vector<core::Observation> observations_;
    // Counts sign-outs: a refresh that started before the latest one shows nothing.
    std::uint64_t signOuts_ = 0;
    // The signed-in panel shows details of the subscriber signed in now; a failed refresh keeps them.
    bool detailsShown_ = false;
};
