/*
 * Builds the web screen's title bar in code and loads one address into a web view below it. The
 * constructor registers one builder under both nib names. When the nib loads, that builder gives
 * the controller its title label, head view and back button, and binds the back button to goBack.
 * viewDidLoad reads m_title and m_url once, so both must be set before the view loads. It then
 * fits the view to the screen, stacks the web view under the head view and starts the request, and
 * the load callbacks show and hide a loading indicator over the view.
 */
#include "sdk/channels/WebViewController.h"

#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "sdk/channels/ChannelNib.h"
#include "sdk/channels/ChannelViews.h"
#include "sdk/core/AutoLayoutUtil.h"
#include "sdk/core/QuollUtil.h"

namespace {

std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    auto root = std::make_shared<ui::View>(screen);
    root->setBackgroundColor(ui::Color::whiteColor());

    std::shared_ptr<ui::Label> title;
    auto back = ChannelViews::addTitleBar(root, "", WebViewController::kBackButtonTag, &title);

    // The builder can be called with any owner; only a WebViewController receives the outlets and
    // the back action.
    if (auto screenOwner = std::dynamic_pointer_cast<WebViewController>(owner)) {
        screenOwner->headView = back->superview();
        screenOwner->titleLabel = title;
        screenOwner->backButton = back;
        ChannelNib::connect(back, screenOwner, &WebViewController::goBack);
    }
    return {root};
}

}  // namespace

WebViewController::WebViewController(const std::string& nibName) : ui::ViewController(nibName) {
    for (const char* name : {kPhoneNib, kPadNib}) {
        if (!ui::Nib::exists(name)) ui::Nib::registerNib(name, buildNib);
    }
}

void WebViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    ChannelViews::setBackImages(backButton);
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    view()->setFrame({0, 0, screen.width(), screen.height()});
    if (titleLabel) titleLabel->setText(m_title);

    webView_ = std::make_shared<web::WebView>(ui::Rect{0, 0, screen.width(), screen.height()});
    // The head view is pinned to the top first, and its height, read next, becomes the web view's
    // top margin.
    AutoLayoutUtil::autoLayoutTopView(headView, 0, nullptr);
    const auto headHeight = static_cast<std::int32_t>(AutoLayoutUtil::getUIview_H(headView));
    AutoLayoutUtil::autoLayoutSizeWithTBLR(webView_, headHeight, 0, 0, 0, view());
    AutoLayoutUtil::marginBootomView(webView_, headView, 0);
    // The delegate is this controller itself, taken through shared_from_this, so the controller
    // must already be held by a shared_ptr when its view loads.
    webView_->setDelegate(std::dynamic_pointer_cast<web::WebViewDelegate>(shared_from_this()));
    webView_->loadRequest(web::URLRequest{m_url, m_url, {}});
    view()->addSubview(webView_);
}

void WebViewController::goBack() { view()->removeFromSuperview(); }

void WebViewController::webViewDidStartLoad(web::WebView& /*webView*/) { QuollUtil::startLoading(view()); }

void WebViewController::webViewDidFinishLoad(web::WebView& /*webView*/) { QuollUtil::stopLoading(view()); }

void WebViewController::webView(web::WebView& /*webView*/, const core::Error& /*error*/) {
    QuollUtil::stopLoading(view());
    ChannelViews::toast("页面加载失败");
}
