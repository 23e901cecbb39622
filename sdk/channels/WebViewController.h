#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewDelegate.h"

// The SDK's web page screen: a title bar with a back button over a web view that loads one address.
// It is laid over a channel screen as a view and closes by removing its view. Main thread only.
class WebViewController : public ui::ViewController, public web::WebViewDelegate {
public:
    static constexpr const char* kPhoneNib = "iPhoneUIWebView";
    static constexpr const char* kPadNib = "iPadUIWebView";
    static constexpr int kBackButtonTag = 1002;

    // From the nib of that name (one of the two above).
    explicit WebViewController(const std::string& nibName);

    std::string m_title;
    std::string m_url;

    // Outlets of the nib.
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> headView;
    std::shared_ptr<ui::Button> backButton;

    const std::shared_ptr<web::WebView>& webView() const { return webView_; }

    void viewDidLoad() override;
    void goBack();

    void webViewDidStartLoad(web::WebView& webView) override;
    void webViewDidFinishLoad(web::WebView& webView) override;
    void webView(web::WebView& webView, const core::Error& error) override;

private:
    std::shared_ptr<web::WebView> webView_;
};
