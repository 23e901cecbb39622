#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/WebViewDelegate.h"
#include "shell/web/JSBridgeObject.h"

// The web view's delegate as the web view sees it: it forwards every navigation and load to the real
// delegate and adds the bridge; the page script's calls are the bridge's alone, never the real
// delegate's. Every document gets, before its own scripts, the page script `window.EasyJS` and
// one script object per registered native object; the proxy answers the "easy-js:" requests those
// objects send by calling the native method and handing its result back through `EasyJS.retValue`.
//
// Only documents on the bridge allow-list (WebDomainPolicy), inside a top-level document on it, have
// their calls answered: the engine, not the page, says which document calls and which is on top, and
// the scheme, host and port of both must be on the list. The script objects reach every document on
// a listed host (the engine's patterns ignore ports). The objects send their requests through the
// web view's page-script channel; an "easy-js:" address reached any other way (a frame, a redirect)
// is refused and answers nothing.
class JSBridgeProxy : public web::WebViewDelegate, public std::enable_shared_from_this<JSBridgeProxy> {
public:
    static constexpr const char* kScheme = "easy-js:";

    // Becomes the view's delegate and gives it the page script. Make the proxy with std::make_shared.
    void attachTo(const std::shared_ptr<web::WebView>& webView);
    // Enters the object under the script name; a second registration of a name replaces the first.
    // Documents that start from then on see it.
    void registerInterface(std::shared_ptr<JSBridgeObject> object, const std::string& name);

    std::weak_ptr<web::WebViewDelegate> realDelegate() const { return realDelegate_; }
    void setRealDelegate(std::weak_ptr<web::WebViewDelegate> delegate) { realDelegate_ = std::move(delegate); }

    bool webView(web::WebView& webView, const web::URLRequest& request, web::NavigationType navigationType) override;
    void webViewDidStartLoad(web::WebView& webView) override;
    void webViewDidFinishLoad(web::WebView& webView) override;
    void webView(web::WebView& webView, const core::Error& error) override;

    // The page script that defines `window.EasyJS`.
    static const std::string& script();
    // One `EasyJS.inject(...)` statement per registered object.
    std::string injectionScript() const;

private:
    void installPageScript();
    void dispatch(web::WebView& webView, const web::URLRequest& request);
    std::vector<JSBridgeArgument> arguments(web::WebView& webView, const std::string& field, bool fromTop) const;

    std::map<std::string, std::shared_ptr<JSBridgeObject>> registry_;
    std::weak_ptr<web::WebViewDelegate> realDelegate_;
    std::weak_ptr<web::WebView> webView_;
};
