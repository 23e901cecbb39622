#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace web {
class WebView;
}

// A page function that a page passed to a native method: native code calls it back with texts, in
// the document that passed it; once the web view shows another document, calls reach nothing.
class JSBridgeCallback {
public:
    // `funcID` must be in the bridge's own form (see isCallbackID): it is written into script.
    // `document` is the web view's document serial when the page passed the function.
    JSBridgeCallback(std::string funcID, std::weak_ptr<web::WebView> webView, std::uint64_t document);

    // Whether a page's callback id has the form the injected script makes: "__cb" and digits.
    static bool isCallbackID(const std::string& text);
    // A native text as the page decodes it (decodeURIComponent), callback values and results alike:
    // bytes that are not UTF-8 become U+FFFD, which the page can decode, then everything but letters,
    // digits and "-._~" is percent-escaped.
    static std::string pageText(std::string_view value);

    const std::string& funcID() const { return funcID_; }
    // The page forgets the function once it has run.
    bool removeAfterExecute = false;

    void execute();
    void execute(const std::string& value);
    void execute(const std::vector<std::string>& values);

    // The script that calls the function with these values.
    std::string script(const std::vector<std::string>& values) const;

private:
    std::string funcID_;
    std::weak_ptr<web::WebView> webView_;
    std::uint64_t document_;
};
