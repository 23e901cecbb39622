#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/passport/XSBaseViewController.h"
#include "common/ui/BlockingIndicator.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

class XSButton;
class XSUserInfo;

// The passport sign-in screen: passport and password fields, a drop-down of the remembered accounts
// with a delete button per row, "忘记密码?" and the sign-in button. A sign-in runs the passport stage
// of the passport configuration (XSDataCenter) for the typed user and, when it succeeds, posts
// "LoginInfo" {"username", "password"} so the home tab runs the operator stage; the blocking indicator
// stays up meanwhile, unless the screen goes. "QZLoginFinished" closes the screen, "QZLoginFailed"
// only hides the indicator.
//
// Closing (the back button, or a finished sign-in) posts "backButtonClicked", dismisses the screen's
// navigation container and then runs the configuration's `complete`. The facade (QZComplatform)
// makes one for each presentation. Main thread only.
class XSLoginViewController : public XSBaseViewController,
                              public ui::TextFieldDelegate,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::AlertViewDelegate {
public:
    // The longest passport that can be typed, in UTF-16 units.
    static constexpr std::size_t kPassportMaximumLength = 11;
    static constexpr const char* kUserListCellIdentifier = "UserListCell";
    // Tags of a drop-down row's passport label and delete button.
    static constexpr int kUserListLabelTag = 222;
    static constexpr int kUserListDeleteTag = 111;

    explicit XSLoginViewController(std::string naviTitle);

    const std::string& naviTitle() const { return naviTitle_; }

    // Parts of the screen, made by viewDidLoad (nothing before).
    std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_.lock(); }
    std::shared_ptr<ui::ImageView> bgImageView() const { return bgImageView_.lock(); }
    std::shared_ptr<ui::ImageView> promptLineForPassport() const { return promptLineForPassport_.lock(); }
    std::shared_ptr<ui::TextField> passportTextField() const { return passportTextField_.lock(); }
    std::shared_ptr<ui::ImageView> promptLineForPassword() const { return promptLineForPassword_.lock(); }
    std::shared_ptr<ui::TextField> passwordTextField() const { return passwordTextField_.lock(); }
    std::shared_ptr<ui::ImageView> moreImageView() const { return moreImageView_.lock(); }
    std::shared_ptr<ui::Button> userListButton() const { return userListButton_.lock(); }
    std::shared_ptr<ui::Button> shadeButtonForKeyBoard() const { return shadeButtonForKeyBoard_.lock(); }
    std::shared_ptr<ui::Button> shadeButtonForUserList() const { return shadeButtonForUserList_.lock(); }
    std::shared_ptr<ui::TableView> tableview() const { return tableview_.lock(); }
    // The drop-down's height budget: from the passport field's bottom to the sign-in button's middle.
    std::int32_t heightOfTableView() const { return heightOfTableView_; }
    bool isShowTableView() const { return isShowTableView_; }

    void viewDidLoad() override;

    // The sign-in button: checks the input and, when it passes, signs the typed user in.
    void doLogin();
    // Shows the first problem of the input as a toast; true when there is none.
    bool checkInput();
    void sendLoginInfo();
    // The operator stage ended: the indicator goes, and a success closes the screen.
    void loginFinished(bool success);
    void close();
    void cancelInput();
    void pushToForgetPasswordViewController();

    // The drop-down of remembered accounts.
    void extendOrRecoverUserList();
    void recoverUserList();
    // Asks whether to forget the account of the button's row.
    void deleteUserFromUserList(const XSButton& button);
    void refreshUserList();

    void keyboardWillShow(const core::Notification& notification);
    void keyboardWillHide();

    // Text fields.
    void textFieldDidBeginEditing(ui::TextField& textField) override;
    void textFieldDidEndEditing(ui::TextField& textField) override;
    bool shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range, const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;

    // The drop-down's rows.
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

    // The delete question.
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

private:
    std::weak_ptr<XSLoginViewController> weakSelf();
    // A control action that runs the operation while the screen lives.
    ui::Control::Action actionFor(void (XSLoginViewController::*operation)());
    void buildForm(double statusBar);
    void buildUserList(double statusBar);
    void observe();
    std::shared_ptr<ui::TableViewCell> makeUserListCell(const ui::TableView& tableView);
    // Sizes the drop-down for the remembered accounts (closing it when there are none) and reloads it.
    void reloadUserList();
    // The remembered accounts, read when first needed after a change.
    const std::vector<std::shared_ptr<XSUserInfo>>& userListDataSource();
    void promptLineFor(const ui::TextField& textField, bool editing);

    std::string naviTitle_;
    std::weak_ptr<ui::ScrollView> scrollView_;
    std::weak_ptr<ui::ImageView> bgImageView_;
    std::weak_ptr<ui::ImageView> promptLineForPassport_;
    std::weak_ptr<ui::TextField> passportTextField_;
    std::weak_ptr<ui::ImageView> promptLineForPassword_;
    std::weak_ptr<ui::TextField> passwordTextField_;
    std::weak_ptr<ui::ImageView> moreImageView_;
    std::weak_ptr<ui::Button> userListButton_;
    std::weak_ptr<ui::Button> shadeButtonForKeyBoard_;
    std::weak_ptr<ui::Button> shadeButtonForUserList_;
    std::weak_ptr<ui::TableView> tableview_;
    std::int32_t heightOfTableView_ = 0;
    // The passport of the row whose delete button was tapped last: the rows may be reloaded (and
    // move) while the question is open.
    std::optional<std::string> deletePassport_;
    bool isShowTableView_ = false;
    std::optional<std::vector<std::shared_ptr<XSUserInfo>>> userListDataSource_;

    std::vector<core::Observation> observations_;
    BlockingIndicator signingIn_;
};
