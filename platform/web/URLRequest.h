#pragma once

#include <string>

namespace web {

// Why a navigation happens, as the policy sees it.
enum class NavigationType {
    BackForward,  // history.back()/forward() or goBack/goForward
    Reload,       // reload
    Other,        // a load asked for by native code, a script (location, iframes), a link or a redirect
};

// A request the view asks its delegate about before anything loads.
struct URLRequest {
    std::string URL;  // absolute address to load
    // Address of the top-level document the request belongs to: the request's own URL for a
    // top-level load, the shown top-level document's address otherwise. The engine does not say
    // which frame a page's own navigation is for: one it does not mark as top-level (native loads,
    // history, reloads and their redirects are) counts as a frame's.
    std::string mainDocumentURL;
    // Address of the document that asked, as far as the engine tells (its referrer); empty when
    // native code asked or the page withheld it.
    std::string requestingDocumentURL;
    // A call of the view's page script (WebView::setPageScript) through its channel, from a document
    // on an origin the view serves the script to: a call to native code, never a navigation.
    bool fromPageScript = false;
    // For a page-script request: the engine says the sender is the top-level document.
    bool fromMainFrame = false;
};

}  // namespace web
