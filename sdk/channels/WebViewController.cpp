#include "sdk/channels/WebViewController.h"

#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "sdk/core/AutoLayoutUtil.h"
#include "sdk/core/MyToast.h"
#include "sdk/core/QuollUtil.h"

namespace {

constexpr double kHeadHeight = 64;

std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    auto root = std::make_shared<ui::View>(screen);
    root->setBackgroundColor(ui::Color::whiteColor());

    auto head = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width(), kHeadHeight});
    head->setBackgroundColor(ui::Color::rgb255(22, 142, 224));
    auto title = std::make_shared<ui::Label>(ui::Rect{60, 20, screen.width() - 120, 44});
    title->setTextColor(ui::Color::whiteColor());
    title->setFont(ui::Font::boldSystemFontOfSize(18));
    title->textAlignment = ui::TextAlignment::Center;
    head->addSubview(title);
    auto back = std::make_shared<ui::Button>(ui::Rect{5, 27, 30, 30});
    back->tag = WebViewController::kBackButtonTag;
    head->addSubview(back);
    root->addSubview(head);

    if (auto screenOwner = std::dynamic_pointer_cast<WebViewController>(owner)) {
        screenOwner->headView = head;
        screenOwner->titleLabel = title;
        screenOwner->backButton = back;
        back->addTarget(
            [weak = std::weak_ptr(screenOwner)](ui::Control&) {
                if (auto self = weak.lock()) self->goBack();
            },
            ui::ControlEventTouchUpInside);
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
    if (backButton) {
        backButton->setImage(QuollUtil::imagesNamedFromCustomBundle("quoll_back_up.png"), ui::ControlStateNormal);
        backButton->setImage(QuollUtil::imagesNamedFromCustomBundle("quoll_back_down.png"), ui::ControlStateHighlighted);
    }
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    view()->setFrame({0, 0, screen.width(), screen.height()});
    if (titleLabel) titleLabel->setText(m_title);

    webView_ = std::make_shared<web::WebView>(ui::Rect{0, 0, screen.width(), screen.height()});
    AutoLayoutUtil::autoLayoutTopView(headView, 0, nullptr);
    const auto headHeight = static_cast<std::int32_t>(AutoLayoutUtil::getUIview_H(headView));
    AutoLayoutUtil::autoLayoutSizeWithTBLR(webView_, headHeight, 0, 0, 0, view());
    AutoLayoutUtil::marginBootomView(webView_, headView, 0);
    webView_->setDelegate(std::dynamic_pointer_cast<web::WebViewDelegate>(shared_from_this()));
    webView_->loadRequest(web::URLRequest{m_url, m_url, {}});
    view()->addSubview(webView_);
}

void WebViewController::goBack() { view()->removeFromSuperview(); }

void WebViewController::webViewDidStartLoad(web::WebView& /*webView*/) { QuollUtil::startLoading(view()); }

void WebViewController::webViewDidFinishLoad(web::WebView& /*webView*/) { QuollUtil::stopLoading(view()); }

void WebViewController::webView(web::WebView& /*webView*/, const core::Error& /*error*/) {
    QuollUtil::stopLoading(view());
    MyToast::showWithTextBottomOffset("页面加载失败", 20);
}
