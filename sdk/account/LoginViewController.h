#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "sdk/account/InFlightRequest.h"
#include "sdk/core/PassPortModel.h"
#include "sdk/signin/PerchmartRequest.h"

namespace net {
class HttpRequest;
}

// The SDK's passport sign-in screen, from the interface file "iPhoneLoginViewController": passport
// and password, or one of the passports saved on the device from a drop-down. Signing in asks the
// passport host and then the store platform; success keeps the user record, remembers the passport,
// shares it with the maker's store app, posts "VxcLoginSucceedNotification" and closes the screen.
//
// Shown like every SDK account screen: its view is added to the key window (AccountScreens) and the
// screen closes by taking it away. A reply that comes after the screen closed is dropped.
// Main thread only.
class LoginViewController : public ui::ViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::TextFieldDelegate {
public:
    static constexpr const char* kNibName = "iPhoneLoginViewController";
    static constexpr const char* kLoginSucceed = "VxcLoginSucceedNotification";
    static constexpr const char* kLoginFail = "VxcLoginFailNotification";
    static constexpr const char* kGobackFail = "VxcGobackFailNotification";

    // Which request is in flight; the numbers are the account requests'.
    enum HttpFlag : int { kStoreSignIn = PerchmartRequest::kStoreSignIn, kPassportSignIn = PerchmartRequest::kPassportSignIn };

    LoginViewController();

    // A new sign-in screen with its view added to the key window. Its fields show the newest saved
    // passport; a caller that brings its own passport and password sets the two fields afterwards.
    static std::shared_ptr<LoginViewController> showInWindow();

    // Outlets of the interface file.
    std::shared_ptr<ui::TextField> userNameTextf, passwordTextF;
    std::shared_ptr<ui::Button> startButton, registerButton, findPassWordButton, gobackButton, dropDownButton;
    std::shared_ptr<ui::View> dropDownView, moveView;
    std::shared_ptr<ui::TableView> dropDownTableView;
    std::shared_ptr<ui::ImageView> navBackgrounImage, LogoImageView, PassportlogoImage, PasswordLogoImage,
        PassportBackgroundImage, passwordBackgroundImage, logoIconImageView, dropdownBackgroundImage;

    int httpFlag() const { return httpFlag_; }
    const std::vector<PassPortModel>& datalist() const { return datalist_; }

    void viewDidLoad() override;

    // Actions of the interface file.
    void loginBtu();
    void registerBtu();
    void findPwdButtonAction();
    void gobackBtu();
    void dropDownButtonAction();
    void hideKey();

    // Takes the view off the window and lets the screen go; a request in flight is dropped.
    void close();

    // The drop-down's table.
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return true; }
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style, ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    void touchesBegan(const std::vector<ui::Touch>& touches) override;

private:
    bool checkPWd();
    void generalLogin();
    // The store sign-in with the passport's session; the user record is touched only once it succeeds.
    void testingLogin(const std::string& session, const std::string& aid);
    void send(const std::shared_ptr<net::HttpRequest>& request, int flag);
    void requestFinished(const core::Value& reply);
    void requestFailed();
    void passportSignInFinished(const core::Value& reply);
    void storeSignInFinished(const core::Value& reply);
    void dropdownMoveButton(bool down);
    void closeDropDown();
    void animateTextField(ui::TextField& field, bool up);

    int httpFlag_ = 0;
    std::vector<PassPortModel> datalist_;
    InFlightRequest request_;
};
