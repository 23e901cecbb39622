#pragma once

#include <functional>
#include <string>

#include "platform/core/Error.h"
#include "platform/web/Response.h"
#include "platform/web/URLRequest.h"

namespace web {

// Load failures the page reports itself; transfer failures come from the loader with their own codes.
inline constexpr const char* kErrorDomain = "web";
inline constexpr int kErrorCancelled = -999;
inline constexpr int kErrorUnsupportedURL = -1002;
inline constexpr int kErrorTooManyRedirects = -1007;

// What a page needs from the view that shows it: the navigation policy, the load events of every
// frame, and the loader. All calls come on the main thread.
class PageClient {
public:
    virtual ~PageClient() = default;

    // Asked before every navigation, frames and redirects included, synchronously: for an iframe a
    // script appends, this runs inside appendChild. The client may evaluate script from here.
    virtual bool pageShouldStartLoad(const URLRequest& request, NavigationType navigationType) = 0;
    // One start per frame load, followed by exactly one finish or failure.
    virtual void pageDidStartLoad() = 0;
    virtual void pageDidFinishLoad() = 0;
    virtual void pageDidFailLoad(const core::Error& error) = 0;
    // A page script threw; the page goes on.
    virtual void pageDidReportScriptError(const std::string& message) = 0;

    // Fetches a document, frame or script (http and https; file when allowed). Redirects are not
    // followed: the response carries the location. `completion` runs once, later, on the main thread,
    // unless the returned cancel function (possibly empty) is called first.
    using LoadCompletion = std::function<void(Response)>;
    virtual std::function<void()> pageLoadResource(const URLRequest& request, LoadCompletion completion) = 0;

    // `document.cookie` for a document at `url`, and a cookie text a script sets there.
    virtual std::string pageCookies(const std::string& url) = 0;
    virtual void pageSetCookie(const std::string& url, const std::string& cookieText) = 0;
    virtual std::string pageUserAgent() = 0;
};

}  // namespace web
