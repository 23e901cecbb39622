#pragma once

#include <memory>
#include <string>

#include "platform/core/RunLoop.h"
#include "platform/core/Value.h"
#include "platform/device/MessageComposeViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "sdk/account/LockBtn.h"
#include "sdk/account/OneKeyRoute.h"
#include "sdk/account/InFlightRequest.h"
#include "sdk/signin/PerchmartRequest.h"
#include "sdk/widgets/PendulumView.h"

namespace net {
class HttpRequest;
}
namespace web {
class WebView;
}

// The SDK's start screen, for a host that shows it: one-key sign-in, the account sign-in screen,
// password recovery and the terms. One-key sign-in asks the passport host for its configuration,
// then signs in with the archived passport or account id, makes a store platform account for a
// device that cannot send text messages, or has the person send the device's id by text message and
// asks the passport host every 3 seconds, at most 9 times, which number sent it. Every sign-in ends
// at the store platform, posts "VxcLoginSucceedNotification" and closes the screen.
//
// Shown like every SDK account screen (AccountScreens). Closing it drops the request in flight and
// the pending poll. Main thread only.
class KVRPLauncherViewController : public ui::ViewController, public device::MessageComposeViewControllerDelegate {
public:
    static constexpr const char* kNibName = "iPhoneLauncherViewController";
    static constexpr int kPollLimit = 9;
    static constexpr double kPollSeconds = 3.0;

    // Which request is in flight; the sign-ins carry the account requests' numbers.
    enum HttpFlag : int {
        kQueryConfig = 0,
        kFastRegister = 1,
        kSmsStatus = 2,
        kOneKeyToken = 3,
        kStoreSignIn = PerchmartRequest::kStoreSignIn,
        kPassportSignIn = PerchmartRequest::kPassportSignIn,
    };

    KVRPLauncherViewController();
    ~KVRPLauncherViewController() override;

    // A new launcher with its view added to the key window.
    static std::shared_ptr<KVRPLauncherViewController> showInWindow();

    // Outlets of the interface file.
    std::shared_ptr<ui::Button> startBtn, loginBtn, closeTermButt, goBackButton, termButton, findPwdButton;
    std::shared_ptr<LockBtn> checkBox;
    std::shared_ptr<ui::View> bottomView;
    std::shared_ptr<ui::ImageView> navBackgroundImage, logoImageview;

    int httpFlag() const { return httpFlag_; }
    // Mobile-number queries sent in the current wait.
    int times() const { return times_; }
    // The terms page while it is shown.
    const std::shared_ptr<web::WebView>& webView() const { return webView_; }
    // Whether the next mobile-number query is scheduled.
    bool isPollScheduled() const { return pollCall_.isPending(); }
    // The wait indicator while the poll runs.
    const std::shared_ptr<PendulumView>& loadingView() const { return loadingView_; }

    void viewDidLoad() override;

    // Actions of the interface file.
    void clickStartBtn();
    void clickLoginBtn();
    void clickCheckBox();
    void showTermBtn();
    void closeTermButtAction();
    void goBackButtonAction();
    void findPwdAction();

    void messageComposeViewControllerDidFinishWithResult(device::MessageComposeViewController& controller,
                                                         device::MessageComposeResult result) override;

    // Takes the view off the window and lets the screen go.
    void close();

private:
    void startQueryConfig();
    void processQueryConfig();
    void firstLuncher();
    void follow(OneKeyRoute route);
    void fastRegister();
    void generalLogin(const std::string& passport, const std::string& password);
    void oneKeyLogin();
    // Signs in to the store with the passport's session; the record takes it only once that succeeds.
    void testingLogin(const std::string& session, const std::string& aid);
    void showMessageView();
    void turnQueryServer();
    void querySMSStatus();
    void showRegisterView();

    void send(const std::shared_ptr<net::HttpRequest>& request, int flag);
    void requestFinished(const core::Value& reply);
    void requestFailed();
    void configFinished(const core::Value& reply);
    void fastRegisterFinished(const core::Value& reply);
    void smsStatusFinished(const core::Value& reply);
    void oneKeyTokenFinished(const core::Value& reply);
    void storeSignInFinished(const core::Value& reply);
    void passportSignInFinished(const core::Value& reply);

    void startWait();
    void endWait();
    // A refusal or a failure: the overlay and the wait end and the one-key button works again.
    void endAttempt();
    // The text-message attempt is given up: "info.quoll" goes and the wait ends.
    void giveUpWait();

    int httpFlag_ = 0;
    // The passport session the store sign-in under way was asked with.
    std::string storeSession_;
    int times_ = 0;
    std::shared_ptr<web::WebView> webView_;
    std::shared_ptr<PendulumView> loadingView_;
    InFlightRequest request_;
    core::DelayedCall pollCall_;
};
