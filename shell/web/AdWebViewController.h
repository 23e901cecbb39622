#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ui/BlockingIndicator.h"
#include "common/ui/SORefreshViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/web/WebViewDelegate.h"
#include "shell/web/QuollWebView.h"

class NoNetworkView;

// The web container every operator page is shown in. Openers create it (with a title or without),
// set `requestURLString` and push it with the bottom bar hidden. It hands the page the session
// cookies and the bridge, filters every request the page makes (blocking indicator, analytics event,
// expired sign-in, return to the start page), keeps a back and a close button, tracks load progress,
// opens the share sheet, signs the subscriber out when a page says the account is used elsewhere, and
// tells the page how a payment ended. The blocking indicator it shows for a top-level load goes when
// a load ends (finish, failure, stop), when the screen begins to disappear and when it is destroyed.
//
// From view load until destroyed it observes "POPTOROOTVIEWCONTROLLER", "SHARE_TEXT",
// "quollComrechargesucceed", "quollComrechargefail" and "OTHER_DEIVCE_LOGIN"; while on screen also
// "kLAST_PAGE_NOTIFICATION". It posts "QZLogout" when a page shows that the sign-in has expired and
// when the account is used on another device.
class AdWebViewController : public SORefreshViewController, public web::WebViewDelegate {
public:
    AdWebViewController();
    // initWIthTitle:
    explicit AdWebViewController(std::string title);

    // Pushes, animated, a container titled `title` on the operator page at `path` (after the
    // operator platform's base address) with the bottom bar hidden; nothing without a stack.
    static void pushOperatorPage(const std::shared_ptr<ui::NavigationController>& navigation, const std::string& title,
                                 const std::string& path);

    // The address loaded when the view loads and on every reload.
    std::optional<std::string> requestURLString;

    const std::shared_ptr<QuollWebView>& easyWebView() const { return easyWebView_; }
    std::weak_ptr<ui::Button> backItem;
    std::weak_ptr<ui::Button> closeItem;
    // The last navigation the web view asked about.
    std::optional<std::string> lastURL;
    // The page declared itself the last of its flow: back closes the screen.
    bool isLastPage = false;
    float progress() const { return progress_; }
    std::uint64_t loadingCount = 0;
    std::uint64_t maxLoadCount = 0;
    // The top-level address whose loads the progress describes.
    std::string currentURL;
    const std::shared_ptr<ui::ProgressView>& progressView() const { return progressView_; }

    void ReloadData() override;
    void loadPage(const std::string& address);
    // Tells the page how the payment ended: "OnQuollVorndalinPay('0');" paid, "...('1');" not.
    void ShowQuollPayResult(bool paid);
    void clickedBackItem();
    void clickedCloseItem();
    void lastPageNotification();
    void popToRoot();
    // The web view saw a swipe back that its own history does not use: the screen goes.
    void quollPanableWebView(QuollWebView& webView, ui::GestureRecognizer& panPopGesture);
    void TriggerRefresh();

    // Kept with the screen; nothing in the app calls them.
    void setCookieName(const std::string& name, const std::string& value);
    void backWebView();
    void goBack();
    void handleSwipes(ui::SwipeGestureRecognizer& recognizer);
    bool needLoginOnlineBusinessHall() const { return false; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    bool webView(web::WebView& webView, const web::URLRequest& request, web::NavigationType navigationType) override;
    void webViewDidStartLoad(web::WebView& webView) override;
    void webViewDidFinishLoad(web::WebView& webView) override;
    // A failed load: no network shows the no-network overlay; any other failure but a cancel shows its
    // description as a toast, and a server that could not be reached (or timed out) the overlay too.
    void webView(web::WebView& webView, const core::Error& error) override;

private:
    void attachToWebView();
    void detachFromWebView();
    void setProgress(float value);
    void progressStep();
    void progressReset();
    void showNoNetworkView();
    void share(const core::Value& userInfo);
    void otherDeviceLogin();
    void popToRootLater(double seconds, bool animated);

    std::shared_ptr<QuollWebView> easyWebView_;
    std::shared_ptr<ui::ProgressView> progressView_;
    std::shared_ptr<NoNetworkView> noNetworkView_;
    // The blocking indicator of the top-level load under way.
    BlockingIndicator pageLoading_;
    float progress_ = 0;
    std::vector<core::Observation> observations_;
    core::Observation lastPageObservation_;
};
