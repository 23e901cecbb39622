/*
 * Shows an operator or advertisement page in a web view, with back and close buttons in the
 * navigation bar, a progress bar, a blocking indicator and a no-network overlay with retry.
 * viewDidLoad builds these, makes the screen the web view's delegate and loads requestURLString
 * through ReloadData. Each navigation request passes the gate in webView(webView, request, type),
 * which records lastURL, reports the page's event key and signs out on an expired operator
 * session. The start, finish and failure callbacks then move the load counters and the progress.
 * Notifications observed from view load on reach the screen through weak references.
 */
#include "shell/web/AdWebViewController.h"

#include <algorithm>
#include <regex>

#include "common/net/HTTPLogicDataBuilder.h"
#include "common/session/LoginInfo.h"
#include "common/session/SessionNotifications.h"
#include "common/session/StoredCredentials.h"
#include "common/ui/HUD.h"
#include "common/ui/NoNetworkView.h"
#include "common/util/GToolUtil.h"
#include "platform/core/Bundle.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/URL.h"
#include "shell/web/WebBridge.h"
#include "shell/web/WebDomainPolicy.h"
#include "shell/web/WebNotifications.h"

namespace {

// Codes of the web view's failures that the screen tells apart.
constexpr int kNotConnected = -1009;
constexpr int kCannotConnect = -1004;
constexpr int kTimedOut = -1001;

// The operator's page for a service this card does not offer.
std::string unsupportedPage() { return HTTPLogicDataBuilder::baseURL() + "/mobile/unsupport.html"; }

// Accepts a whole number with an optional sign and surrounding spaces, such as " 42" or "-7";
// loadPage loads such an address as inline HTML.
bool isWholeInteger(const std::string& text) {
    static const std::regex integer(R"(^\s*[+-]?[0-9]+\s*$)");
    return std::regex_match(text, integer);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The operator's own sign-in page, asked for by the app or by an operator page showing in an
// operator page; a frame or page from elsewhere cannot sign the subscriber out.
bool fromOperatorPages(const web::URLRequest& request) {
    // Both the target and the top document must be bridge addresses; with no requesting document,
    // only a top-level load of the sign-in page itself counts.
    if (!WebDomainPolicy::isBridgeURL(request.URL) || !WebDomainPolicy::isBridgeURL(request.mainDocumentURL)) return false;
    if (request.requestingDocumentURL.empty()) return request.mainDocumentURL == request.URL;
    return WebDomainPolicy::isBridgeURL(request.requestingDocumentURL);
}

}  // namespace

AdWebViewController::AdWebViewController() = default;

AdWebViewController::AdWebViewController(std::string title) : SORefreshViewController(std::move(title)) {}

void AdWebViewController::viewDidLoad() {
    SORefreshViewController::viewDidLoad();
    // Every button and notification callback holds the screen weakly, so one that fires after the
    // screen has gone does nothing.
    std::weak_ptr<AdWebViewController> weak = std::static_pointer_cast<AdWebViewController>(shared_from_this());

    // Back and close share the bar's left side; close shows once the page has a history.
    auto items = std::make_shared<ui::View>(ui::Rect(0, 0, 100, 44));
    auto back = ui::Button::buttonWithType(ui::ButtonType::Custom);
    back->setFrame(ui::Rect(0, 0, 56, 44));
    back->setImage(ui::Image::imageNamed("back_arrow"), ui::ControlStateNormal);
    back->imageEdgeInsets = ui::EdgeInsets{0, -15, 0, 0};
    back->setTitle("返回", ui::ControlStateNormal);
    back->titleEdgeInsets = ui::EdgeInsets{0, -15, 0, 0};
    back->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    back->addTarget([weak](ui::Control&) { if (auto self = weak.lock()) self->clickedBackItem(); }, ui::ControlEventTouchUpInside);
    auto close = ui::Button::buttonWithType(ui::ButtonType::Custom);
    close->setFrame(ui::Rect(56, 0, 44, 44));
    close->setTitle("关闭", ui::ControlStateNormal);
    close->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    close->setHidden(true);
    close->addTarget([weak](ui::Control&) { if (auto self = weak.lock()) self->clickedCloseItem(); }, ui::ControlEventTouchUpInside);
    items->addSubview(back);
    items->addSubview(close);
    backItem = back;
    closeItem = close;
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(items));

    easyWebView_ = std::make_shared<QuollWebView>(view()->bounds());
    easyWebView_->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    easyWebView_->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(easyWebView_);
    // Attached here and again on each appearance, and detached on each disappearance, so a hidden
    // screen takes none of the page's callbacks.
    attachToWebView();
    bLoadDataFailed = false;

    // Made for the bottom edge of the navigation bar; the screen shows the page alone.
    const auto navigation = navigationController();
    const auto bar = navigation ? navigation->navigationBar()->frame() : ui::Rect(0, 0, view()->bounds().size.width, 44);
    // A 2-point bar along the navigation bar's bottom edge: on a 44-point bar it sits at y 42 and
    // keeps that place as the width changes.
    progressView_ = std::make_shared<ui::ProgressView>(ui::Rect(0, bar.size.height - 2, bar.size.width, 2));
    progressView_->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin;

    ReloadData();

    auto& center = core::NotificationCenter::defaultCenter();
    // These tokens stay in observations_ for the screen's whole life, unlike the lastPage
    // observation, which lives only while the screen shows.
    observations_.push_back(center.addObserver(notifications::popToRoot, nullptr, [weak](const core::Notification&) {
        if (auto self = weak.lock()) self->popToRoot();
    }));
    observations_.push_back(center.addObserver(notifications::shareText, nullptr, [weak](const core::Notification& n) {
        if (auto self = weak.lock()) self->share(n.userInfo);
    }));
    observations_.push_back(center.addObserver(notifications::rechargeSucceeded, nullptr, [weak](const core::Notification&) {
        if (auto self = weak.lock()) self->ShowQuollPayResult(true);
    }));
    observations_.push_back(center.addObserver(notifications::rechargeFailed, nullptr, [weak](const core::Notification&) {
        if (auto self = weak.lock()) self->ShowQuollPayResult(false);
    }));
    observations_.push_back(center.addObserver(notifications::otherDeviceLogin, nullptr, [weak](const core::Notification&) {
        if (auto self = weak.lock()) self->otherDeviceLogin();
    }));
}

void AdWebViewController::pushOperatorPage(const std::shared_ptr<ui::NavigationController>& navigation,
                                           const std::string& title, const std::string& path) {
    if (!navigation) return;
    auto page = std::make_shared<AdWebViewController>(title);
    page->requestURLString = HTTPLogicDataBuilder::baseURL() + path;
    page->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(page, true);
}

// Attached again on every appearance, so the gate, the progress and the expiry check keep working
// after a modal screen (the pay screen) or a pushed one has gone.
void AdWebViewController::viewWillAppear(bool animated) {
    SORefreshViewController::viewWillAppear(animated);
    std::weak_ptr<AdWebViewController> weak = std::static_pointer_cast<AdWebViewController>(shared_from_this());
    lastPageObservation_ = core::NotificationCenter::defaultCenter().addObserver(
        notifications::lastPage, nullptr, [weak](const core::Notification&) {
            if (auto self = weak.lock()) self->lastPageNotification();
        });
    attachToWebView();
    // A load that failed is tried again on return, for instance after a pushed screen or the pay
    // screen has gone.
    if (bLoadDataFailed && easyWebView_) ReloadData();
}

void AdWebViewController::viewWillDisappear(bool animated) {
    SORefreshViewController::viewWillDisappear(animated);
    lastPageObservation_.remove();
    detachFromWebView();
}

void AdWebViewController::viewDidDisappear(bool animated) { SORefreshViewController::viewDidDisappear(animated); }

void AdWebViewController::attachToWebView() {
    if (!easyWebView_) return;
    auto self = std::static_pointer_cast<AdWebViewController>(shared_from_this());
    easyWebView_->setRealDelegate(std::static_pointer_cast<web::WebViewDelegate>(self));
    easyWebView_->scrollView()->setScrollDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self));
}

void AdWebViewController::detachFromWebView() {
    if (!easyWebView_) return;
    easyWebView_->setRealDelegate({});
    easyWebView_->scrollView()->setScrollDelegate({});
}

void AdWebViewController::ReloadData() {
    // A status of 0 is read as no network: the overlay with its retry shows and nothing loads.
    if (GToolUtil::checkNetworkStatus() == 0) {
        showNoNetworkView();
        return;
    }
    loadPage(requestURLString.value_or(""));
}

void AdWebViewController::loadPage(const std::string& address) {
    if (!easyWebView_) return;
    // A whole-number address is handed to the web view as HTML text, with itself as the base,
    // instead of as a URL.
    if (isWholeInteger(address)) {
        easyWebView_->loadHTMLString(address, address);
        bLoadDataFailed = false;
        return;
    }
    std::string page = address;
    const auto& switches = LoginInfo::sharedInstance().onlineConfigDict;
    // An address that the online switches map to "0" is swapped for the unsupported-service page,
    // with a fixed title; any other value, or no entry, loads the address as given.
    if (const auto found = switches.find(address); found != switches.end() && found->second == "0") {
        page = unsupportedPage();
        setTitle("袋鼬移动");
    }
    easyWebView_->loadPage(page);
    bLoadDataFailed = false;
}

void AdWebViewController::ShowQuollPayResult(bool paid) {
    // The page's pay callback gets '0' after a successful recharge and '1' after a failed one.
    if (easyWebView_) easyWebView_->stringByEvaluatingJavaScriptFromString(paid ? "OnQuollVorndalinPay('0');" : "OnQuollVorndalinPay('1');");
}

void AdWebViewController::clickedBackItem() {
    // The screen closes instead of stepping back when no URL is recorded, on the notice, free and
    // unsupported pages, after a lastPage notification, or when there is no web history; otherwise
    // the web view steps back and close appears.
    const bool closes = !lastURL || contains(*lastURL, "systemConfig/info/notice.html") ||
                        contains(*lastURL, "mobile/free2.html") || contains(*lastURL, "mobile/free1.html") ||
                        contains(*lastURL, unsupportedPage()) || isLastPage || !easyWebView_ || !easyWebView_->canGoBack();
    if (closes) {
        if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
        return;
    }
    easyWebView_->goBack();
    if (auto close = closeItem.lock()) close->setHidden(false);
}

void AdWebViewController::clickedCloseItem() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void AdWebViewController::lastPageNotification() { isLastPage = true; }

void AdWebViewController::popToRoot() {
    if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(true);
}

void AdWebViewController::quollPanableWebView(QuollWebView&, ui::GestureRecognizer&) {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void AdWebViewController::TriggerRefresh() {}

void AdWebViewController::setCookieName(const std::string& name, const std::string& value) {
    if (easyWebView_) easyWebView_->setCookieName(name, value, std::nullopt);
}

void AdWebViewController::backWebView() { popToRoot(); }

void AdWebViewController::goBack() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void AdWebViewController::handleSwipes(ui::SwipeGestureRecognizer& recognizer) {
    if (!easyWebView_) return;
    // A right swipe goes back and a left one forward, each only when the history allows; other
    // directions do nothing.
    if (recognizer.direction == ui::SwipeGestureRecognizer::Right && easyWebView_->canGoBack()) {
        easyWebView_->goBack();
    } else if (recognizer.direction == ui::SwipeGestureRecognizer::Left && easyWebView_->canGoForward()) {
        easyWebView_->goForward();
    }
}

bool AdWebViewController::webView(web::WebView& webView, const web::URLRequest& request, web::NavigationType) {
    const std::string& address = request.URL;
    const auto url = web::URL::parse(address);
    const auto shown = web::URL::parse(webView.request().URL);
    // A request for the shown page with just a fragment, such as page.html#top while page.html
    // shows, is a jump inside the document: it neither shows the indicator nor resets the
    // progress.
    const bool jumpInDocument = url && url->fragment && shown && url->withoutFragment() == shown->withoutFragment();
    const bool topLevel = request.mainDocumentURL == address;
    // Every request, frames included, becomes lastURL, which the back button tests.
    lastURL = address;
    const auto& events = LoginInfo::sharedInstance().eventKeys;
    // An address with a non-empty event key in LoginInfo is reported to the app services before
    // the gate goes on.
    if (const auto found = events.find(address); found != events.end() && !found->second.empty()) {
        if (auto services = WebBridge::sharedBridge()->appServices()) services->event(found->second);
    }
    if (auto close = closeItem.lock()) close->setHidden(!webView.canGoBack());

    if (contains(address, "mobile/login.html") && fromOperatorPages(request)) {
        // The web session has expired: sign out and go back to the start, without showing the page.
        auto& user = LoginInfo::sharedInstance();
        // Phone and password are set to empty strings here, while otherDeviceLogin resets them to
        // absent; the home page's freshUI tells the two apart.
        user.loginPhone = std::string();
        user.loginPassword = std::string();
        StoredCredentials::clearUserData();
        pageLoading_.hide();
        HUD::showToast(std::string("登录信息失效，请重新登录"));
        core::NotificationCenter::defaultCenter().post(notifications::logout);
        popToRootLater(0.5, true);
        // Returning false stops the sign-in page from loading; the pop to the root comes half a
        // second later, while the toast shows.
        return false;
    }
    // The operator's index page still loads, and the screen goes back to the root half a second
    // later.
    if (contains(address, "mobile/index.html")) popToRootLater(0.5, true);
    // Only a top-level load ends with a finish or a failure, which hide the indicator again; the
    // screen going hides it too.
    if (address.starts_with("http") && topLevel && !jumpInDocument) pageLoading_ = BlockingIndicator::showFor(*this);

    // Only top-level http, https and file loads that are not fragment jumps update currentURL and
    // restart the progress.
    const bool loadable = url && (url->scheme == "http" || url->scheme == "https" || url->scheme == "file");
    if (!jumpInDocument && loadable && topLevel) {
        currentURL = address;
        progressReset();
    }
    return true;
}

void AdWebViewController::webViewDidStartLoad(web::WebView&) {
    ui::Application::sharedApplication().networkActivityIndicatorVisible = true;
    // loadingCount holds the loads under way and maxLoadCount the most at once since the last
    // reset, which is the scale progressStep works on.
    ++loadingCount;
    maxLoadCount = std::max(maxLoadCount, loadingCount);
    if (progress_ < 0.1f) setProgress(0.1f);
}

void AdWebViewController::webViewDidFinishLoad(web::WebView& webView) {
    pageLoading_.hide();
    ui::Application::sharedApplication().networkActivityIndicatorVisible = false;
    bLoadDataFailed = false;
    // The title is asked for, not waited for: the page may be waiting for the app in a bridge call.
    // It shows only while the view still shows the document it came from.
    std::weak_ptr<AdWebViewController> weak = std::static_pointer_cast<AdWebViewController>(shared_from_this());
    std::weak_ptr<web::WebView> view = std::static_pointer_cast<web::WebView>(webView.shared_from_this());
    webView.evaluateJavaScript("document.title", [weak, view, document = webView.documentSerial()](const std::string& title) {
        auto self = weak.lock();
        auto shown = view.lock();
        if (self && shown && shown->documentSerial() == document) self->setTitle(title);
    });
    if (loadingCount > 0) --loadingCount;
    progressStep();
    // Every finish fills the bar, even one for a frame while others still load.
    setProgress(1);
}

void AdWebViewController::webView(web::WebView&, const core::Error& error) {
    pageLoading_.hide();
    ui::Application::sharedApplication().networkActivityIndicatorVisible = false;
    bLoadDataFailed = true;
    // A cancelled load shows nothing, a missing connection shows the overlay alone, and any other
    // failure shows a toast with the error's description or a default text.
    if (error.code == kNotConnected) {
        showNoNetworkView();
    } else if (error.code != web::kErrorCancelled) {
        const auto description = core::stringMember(error.userInfo, "description").value_or("");
        HUD::showToast(description.empty() ? std::string("网页无法打开。") : description);
        // A server that could not be reached leaves a blank page once the toast has gone: the
        // overlay stays with its retry.
        if (error.code == kCannotConnect || error.code == kTimedOut) showNoNetworkView();
    }
    if (loadingCount > 0) --loadingCount;
    progressStep();
    setProgress(1);
}

// Only a reset (0) or a higher value moves the bar.
void AdWebViewController::setProgress(float value) {
    // At 0.5, a call with 0.3 is ignored, 0.7 moves the bar and 0 resets it.
    if (value != 0 && value <= progress_) return;
    progress_ = value;
    if (progressView_) progressView_->setProgress(value, true);
}

void AdWebViewController::progressStep() {
    if (maxLoadCount == 0) return;  // a load that ended after a reset
    // Moves part of the way towards 0.5 in proportion to the loads still open: at 0.1 with 1 of 2
    // open, 0.1 + 0.4 × 1/2 = 0.3; with none open the value stays.
    const float step = progress_ + (0.5f - progress_) * static_cast<float>(loadingCount) / static_cast<float>(maxLoadCount);
    setProgress(std::min(step, 0.5f));
}

void AdWebViewController::progressReset() {
    // Runs on each new top-level address, so the previous page's counts start over.
    loadingCount = 0;
    maxLoadCount = 0;
    setProgress(0);
}

void AdWebViewController::showNoNetworkView() {
    // The overlay is made once and reused; its retry hides it and goes through ReloadData, which
    // shows it again while there is still no network.
    if (!noNetworkView_) noNetworkView_ = NoNetworkView::view();
    if (!noNetworkView_) return;
    std::weak_ptr<AdWebViewController> weak = std::static_pointer_cast<AdWebViewController>(shared_from_this());
    std::weak_ptr<NoNetworkView> overlay = noNetworkView_;
    noNetworkView_->showNoNetworkViewAboveView(view(), [weak, overlay] {
        if (auto shown = overlay.lock()) shown->hideNoNetworkView();
        if (auto self = weak.lock()) self->ReloadData();
    });
}

void AdWebViewController::share(const core::Value& userInfo) {
    auto services = WebBridge::sharedBridge()->appServices();
    if (!services) return;
    // The share event is reported before the sheet opens; text and link come from SHARETEXT and
    // SHARELINK in the notification and may be absent.
    services->event("fenxiang");
    WebAppServices::ShareContent content;
    content.text = core::stringMember(userInfo, "SHARETEXT");
    content.link = core::stringMember(userInfo, "SHARELINK");
    content.image = core::Bundle::mainBundle().primaryIconName();
    content.platforms = {"sina", "wxsession", "wxtimeline", "qq", "tencent"};
    services->presentShareSheet(*this, content);
}

void AdWebViewController::otherDeviceLogin() {
    HUD::showToast(std::string("您的账号已在别处登录，请重新登录。"));
    auto& user = LoginInfo::sharedInstance();
    // Here phone and password become absent, which the home page's freshUI reads as nobody having
    // signed in.
    user.loginPhone.reset();
    user.loginPassword.reset();
    StoredCredentials::clearUserData();
    core::NotificationCenter::defaultCenter().post(notifications::logout);
    popToRootLater(2.0, false);
}

void AdWebViewController::popToRootLater(double seconds, bool animated) {
    std::weak_ptr<AdWebViewController> weak = std::static_pointer_cast<AdWebViewController>(shared_from_this());
    // The delayed pop holds the screen weakly: if the screen has gone, or has no navigation
    // controller by then, nothing pops.
    core::RunLoop::main().postDelayed(seconds, [weak, animated] {
        auto self = weak.lock();
        auto navigation = self ? self->navigationController() : nullptr;
        if (navigation) navigation->popToRootViewControllerAnimated(animated);
    });
}
