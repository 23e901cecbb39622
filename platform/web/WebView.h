#pragma once

#include <memory>
#include <string>

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/web/PageClient.h"
#include "platform/web/URLRequest.h"
#include "platform/web/WebViewDelegate.h"

namespace web {

class Page;

// A view that shows web pages: it loads them over the HTTP client with the shared cookie store's
// cookies (local files from a file: address), runs their scripts, keeps their history, and asks its
// delegate before every navigation. Make it with std::make_shared.
class WebView : public ui::View, private PageClient {
public:
    WebView();
    explicit WebView(ui::Rect frame);
    ~WebView() override;

    std::weak_ptr<WebViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // The view the page scrolls in, filling the web view.
    const std::shared_ptr<ui::ScrollView>& scrollView();

    void loadRequest(const URLRequest& request);
    // Shows `html` as the document at `baseURL`; its relative addresses are read against it.
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void stopLoading();
    void reload();
    bool canGoBack() const;
    bool canGoForward() const;
    void goBack();
    void goForward();
    bool isLoading() const;
    // The top-level document's request (the one on its way while a load runs).
    URLRequest request() const;

    // Runs the script in the top-level document and answers its result as text; empty for
    // undefined, null and errors. Works from inside the delegate's calls too: asked about a request
    // a page script made, it reaches that page while the script waits.
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

private:
    std::shared_ptr<Page> page() const;

    bool pageShouldStartLoad(const URLRequest& request, NavigationType navigationType) override;
    void pageDidStartLoad() override;
    void pageDidFinishLoad() override;
    void pageDidFailLoad(const core::Error& error) override;
    void pageDidReportScriptError(const std::string& message) override;
    std::function<void()> pageLoadResource(const URLRequest& request, LoadCompletion completion) override;
    std::string pageCookies(const std::string& url) override;
    void pageSetCookie(const std::string& url, const std::string& cookieText) override;
    std::string pageUserAgent() override;

    std::weak_ptr<WebViewDelegate> delegate_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    mutable std::shared_ptr<Page> page_;
};

}  // namespace web
