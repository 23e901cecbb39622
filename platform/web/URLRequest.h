#pragma once

#include <string>

namespace web {

// Why a navigation happens, as the policy sees it.
enum class NavigationType {
    BackForward,  // history.back()/forward() or goBack/goForward
    Reload,       // reload
    Other,        // a load asked for by native code, a script (location, iframes) or a redirect
};

// A navigation the page asks about before it loads anything.
struct URLRequest {
    std::string URL;              // absolute address to load
    // Address of the top-level document the load belongs to: the request's own URL for a top-level
    // load, the top-level document's address for a frame inside it.
    std::string mainDocumentURL;
    // Address of the document that asked for the load (the one holding the iframe, or the one whose
    // script changed `location`); empty when native code asked.
    std::string requestingDocumentURL;
};

}  // namespace web
