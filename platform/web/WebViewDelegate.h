#pragma once

#include "platform/core/Error.h"
#include "platform/web/URLRequest.h"

namespace web {

class WebView;

// What a web view tells its owner. Every call comes on the main thread.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;

    // Asked before every navigation (frames, redirects and script-made requests included) and for
    // every call of the page script from a document the view serves it to; answering false leaves
    // the page where it is. Script may be evaluated from here.
    virtual bool webView(WebView& /*webView*/, const URLRequest& /*request*/, NavigationType /*navigationType*/) {
        return true;
    }
    // One start per top-level load, then exactly one finish or failure for it. The finish comes from
    // the run loop, outside the engine's own work, so the page may be read from there.
    virtual void webViewDidStartLoad(WebView& /*webView*/) {}
    virtual void webViewDidFinishLoad(WebView& /*webView*/) {}
    // The load failed: error code -999 cancelled, -1009 not connected, others with a description in
    // the user info's "description".
    virtual void webView(WebView& /*webView*/, const core::Error& /*error*/) {}
};

}  // namespace web
