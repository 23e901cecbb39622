#pragma once

#include "platform/core/Error.h"
#include "platform/web/URLRequest.h"

namespace web {

class WebView;

// What a web view tells its owner, on the main thread. Loads and the engine's navigations reach it
// from the run loop in the order the engine reported them, never from inside the engine's own work
// (where the engine holds back the page script's calls), so the page may be read from there. A
// load's end comes before the next navigation is asked about, unless native code asks for that
// load while it answers a page script's call.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;

    // Asked before every navigation (frames, redirects and script-made requests included; native
    // code's own loads from inside the call that asks for them) and for every call of the page
    // script from a document the view serves it to; answering false leaves the page where it is.
    // A page script's call is asked while the page waits: script evaluated then runs in the page
    // before the call returns.
    virtual bool webView(WebView& /*webView*/, const URLRequest& /*request*/, NavigationType /*navigationType*/) {
        return true;
    }
    // One start per top-level load, then exactly one finish or failure for it.
    virtual void webViewDidStartLoad(WebView& /*webView*/) {}
    virtual void webViewDidFinishLoad(WebView& /*webView*/) {}
    // The load failed: error code -999 cancelled, -1009 not connected, others with a description in
    // the user info's "description".
    virtual void webView(WebView& /*webView*/, const core::Error& /*error*/) {}
};

}  // namespace web
