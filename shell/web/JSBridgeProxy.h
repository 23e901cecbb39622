#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/WebViewDelegate.h"
#include "shell/web/JSBridgeObject.h"

// The web view's delegate as the web view sees it: it forwards every call to the real delegate and
// adds the bridge. At every load start it injects the page script `window.EasyJS` and one script
// object per registered native object; it answers the "easy-js:" requests those objects send by
// calling the native method and handing its result back through `EasyJS.retValue`.
//
// Only documents whose host is on the bridge allow-list (WebDomainPolicy) get the script objects
// and have their calls answered; every "easy-js:" request is refused, answered or not.
class JSBridgeProxy : public web::WebViewDelegate {
public:
    static constexpr const char* kScheme = "easy-js:";

    // Enters the object under the script name; a second registration of a name replaces the first.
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
    void dispatch(web::WebView& webView, const std::string& url);
    std::vector<JSBridgeArgument> arguments(web::WebView& webView, const std::string& field) const;

    std::map<std::string, std::shared_ptr<JSBridgeObject>> registry_;
    std::weak_ptr<web::WebViewDelegate> realDelegate_;
};
