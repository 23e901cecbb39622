/*
 * Calls a page function back in the web view that passed it. execute builds a call to
 * EasyJS.invokeCallback from the id, the remove flag and each value escaped by pageText. It runs
 * that call only while the web view still lives and shows the same document.
 */
#include "shell/web/JSBridgeCallback.h"

#include <algorithm>
#include <string_view>

#include "platform/core/Utf8.h"
#include "platform/net/Url.h"
#include "platform/web/WebView.h"

JSBridgeCallback::JSBridgeCallback(std::string funcID, std::weak_ptr<web::WebView> webView, std::uint64_t document)
    : funcID_(std::move(funcID)), webView_(std::move(webView)), document_(document) {}

bool JSBridgeCallback::isCallbackID(const std::string& text) {
    constexpr std::string_view prefix = "__cb";
    // "__cb" alone has no digits and is refused. "__cb17" passes; "__cbx1" fails.
    if (text.size() <= prefix.size() || !text.starts_with(prefix)) return false;
    return std::all_of(text.begin() + prefix.size(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string JSBridgeCallback::pageText(std::string_view value) {
    return net::percentEscape(core::Utf8::repaired(value), net::Escaping::unreserved);
}

void JSBridgeCallback::execute() { execute(std::vector<std::string>{}); }

void JSBridgeCallback::execute(const std::string& value) { execute(std::vector<std::string>{value}); }

void JSBridgeCallback::execute(const std::vector<std::string>& values) {
    auto webView = webView_.lock();
    // A different serial means the page has navigated since the function was passed, so the call
    // is dropped without notice.
    if (webView && webView->documentSerial() == document_) webView->stringByEvaluatingJavaScriptFromString(script(values));
}

// The id only ever holds the bridge's own form ("__cb" and digits) and the values are
// percent-escaped down to letters, digits and "-._~", so nothing here can end the string literals.
std::string JSBridgeCallback::script(const std::vector<std::string>& values) const {
    std::string text = "EasyJS.invokeCallback(\"" + funcID_ + "\", " + (removeAfterExecute ? "true" : "false");
    // Each value becomes one more quoted argument after the flag. With no values, the script is
    // `EasyJS.invokeCallback("id", false);`.
    for (const auto& value : values) text += ", \"" + pageText(value) + "\"";
    return text + ");";
}
