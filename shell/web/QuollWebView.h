#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/web/WebView.h"
#include "shell/web/JSBridgeProxy.h"

// The operator pages' web view: before each page it sets the session cookies for the page's host and
// registers the bridge. Its delegate is the bridge proxy; whoever shows it is the real delegate.
class QuollWebView : public web::WebView {
public:
    QuollWebView();
    explicit QuollWebView(ui::Rect frame);

    const std::shared_ptr<JSBridgeProxy>& bridgeProxy() const { return proxy_; }
    std::weak_ptr<web::WebViewDelegate> realDelegate() const { return proxy_->realDelegate(); }
    void setRealDelegate(std::weak_ptr<web::WebViewDelegate> delegate) { proxy_->setRealDelegate(std::move(delegate)); }

    // Sets the cookies, registers the bridge under "PerchNookInterface" and "OnlineShopInterface", and
    // loads the address.
    void loadPage(const std::string& address);
    // Stores one session cookie (path "/", for this run only, Secure for an https address) for the
    // host of the page address, or of the operator platform when there is no address; only hosts of
    // the maker's registered domain get it.
    void setCookieName(const std::string& name, const std::string& value, const std::optional<std::string>& url);

private:
    std::shared_ptr<JSBridgeProxy> proxy_ = std::make_shared<JSBridgeProxy>();
};
