#include "shell/web/JSBridgeProxy.h"

#include "common/util/UrlEncode.h"
#include "platform/core/Value.h"
#include "platform/web/WebView.h"
#include "shell/web/JSBridgeCallback.h"
#include "shell/web/WebDomainPolicy.h"

namespace {

// What pages are written against: the object, its members and the "easy-js:" URLs they send. A
// page function passed as an argument gets an id of "__cb", the time in milliseconds and a running
// count, so two functions passed in one millisecond keep their own ids. The web view runs this with
// `send`, its channel: the page waits while native code answers, and what native code evaluates
// meanwhile (the result) has run when `send` returns.
constexpr const char* kScript = R"JS(;(function () {
    var count = 0;
    window.EasyJS = {
        __callbacks: {},

        invokeCallback: function (cbID, removeAfterExecute) {
            var args = Array.prototype.slice.call(arguments, 2);
            for (var i = 0, l = args.length; i < l; i++) args[i] = decodeURIComponent(args[i]);
            var cb = EasyJS.__callbacks[cbID];
            if (removeAfterExecute) delete EasyJS.__callbacks[cbID];
            return cb.apply(null, args);
        },

        call: function (obj, functionName, args) {
            var formattedArgs = [];
            for (var i = 0, l = args.length; i < l; i++) {
                if (typeof args[i] == "function") {
                    formattedArgs.push("f");
                    count = (count + 1) % 1000000;
                    var cbID = "__cb" + (new Date().getTime()) + String(1000000 + count).substring(1);
                    EasyJS.__callbacks[cbID] = args[i];
                    formattedArgs.push(cbID);
                } else {
                    formattedArgs.push("s");
                    formattedArgs.push(encodeURIComponent(args[i]));
                }
            }
            var argStr = (formattedArgs.length > 0 ? ":" + encodeURIComponent(formattedArgs.join(":")) : "");

            send("easy-js:" + obj + ":" + encodeURIComponent(functionName) + argStr);

            var ret = EasyJS.retValue;
            EasyJS.retValue = undefined;
            if (ret) return decodeURIComponent(ret);
        },

        inject: function (obj, methods) {
            window[obj] = {};
            var jsObj = window[obj];
            for (var i = 0, l = methods.length; i < l; i++) {
                (function (method) {
                    jsObj[method.replace(new RegExp(":", "g"), "")] = function () {
                        return EasyJS.call(obj, method, Array.prototype.slice.call(arguments));
                    };
                })(methods[i]);
            }
        }
    };
})();)JS";

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

// A text as a script string literal.
std::string literal(const std::string& text) {
    return core::Value(text).dump(-1, ' ', false, core::Value::error_handler_t::replace);
}

}  // namespace

const std::string& JSBridgeProxy::script() {
    static const std::string text = kScript;
    return text;
}

void JSBridgeProxy::attachTo(const std::shared_ptr<web::WebView>& webView) {
    webView_ = webView;
    if (!webView) return;
    webView->setDelegate(std::static_pointer_cast<web::WebViewDelegate>(shared_from_this()));
    installPageScript();
}

void JSBridgeProxy::registerInterface(std::shared_ptr<JSBridgeObject> object, const std::string& name) {
    if (!object) return;
    registry_[name] = std::move(object);
    installPageScript();
}

void JSBridgeProxy::installPageScript() {
    if (auto webView = webView_.lock()) webView->setPageScript(script() + "\n" + injectionScript(), WebDomainPolicy::bridgeOrigins());
}

std::string JSBridgeProxy::injectionScript() const {
    std::string text;
    for (const auto& [name, object] : registry_) {
        text += "EasyJS.inject(" + literal(name) + ", [";
        const auto methods = object->methodNames();
        for (size_t i = 0; i < methods.size(); ++i) text += (i ? ", " : "") + literal(methods[i]);
        text += "]);";
    }
    return text;
}

bool JSBridgeProxy::webView(web::WebView& webView, const web::URLRequest& request, web::NavigationType navigationType) {
    if (request.fromPageScript) {
        // A bridge call, not a navigation: the real delegate never hears of it. Only a call from a
        // document the app trusts inside a top-level document it trusts is answered.
        if (request.URL.starts_with(kScheme) && WebDomainPolicy::isBridgeURL(request.requestingDocumentURL) &&
            WebDomainPolicy::isBridgeURL(request.mainDocumentURL)) {
            dispatch(webView, request);
        }
        return false;
    }
    bool answer = true;
    if (auto real = realDelegate_.lock()) answer = real->webView(webView, request, navigationType);
    // The bridge's own addresses load nothing.
    return request.URL.starts_with(kScheme) ? false : answer;
}

void JSBridgeProxy::webViewDidStartLoad(web::WebView& webView) {
    if (auto real = realDelegate_.lock()) real->webViewDidStartLoad(webView);
}

void JSBridgeProxy::webViewDidFinishLoad(web::WebView& webView) {
    if (auto real = realDelegate_.lock()) real->webViewDidFinishLoad(webView);
}

void JSBridgeProxy::webView(web::WebView& webView, const core::Error& error) {
    if (auto real = realDelegate_.lock()) real->webView(webView, error);
}

void JSBridgeProxy::dispatch(web::WebView& webView, const web::URLRequest& request) {
    const auto fields = split(request.URL, ':');
    if (fields.size() < 3) return;
    const auto found = registry_.find(fields[1]);
    if (found == registry_.end()) return;
    const auto method = UrlEncode::URLDecodedString(fields[2]);
    if (!method) return;
    const auto object = found->second;  // the method may register objects again
    const auto result =
        object->invoke(*method, fields.size() > 3 ? arguments(webView, fields[3], request.fromMainFrame)
                                                 : std::vector<JSBridgeArgument>{});
    if (!result) return;
    switch (result->kind) {
    case JSBridgeResult::Kind::none:
        break;
    case JSBridgeResult::Kind::null:
        webView.stringByEvaluatingJavaScriptFromString("EasyJS.retValue=null;");
        break;
    case JSBridgeResult::Kind::text:
        webView.stringByEvaluatingJavaScriptFromString(
            "EasyJS.retValue=\"" + JSBridgeCallback::pageText(result->text) + "\";");
        break;
    }
}

// The pairs of type and value in the call's last field: "s" a text (escaped twice on the way),
// "f" a page function; anything else, or a value that does not decode, leaves its position empty.
// Native code reaches only the top-level document, so a function a frame passed stays empty too.
std::vector<JSBridgeArgument> JSBridgeProxy::arguments(web::WebView& webView, const std::string& field, bool fromTop) const {
    std::vector<JSBridgeArgument> result;
    const auto list = UrlEncode::URLDecodedString(field);
    if (!list) return result;
    const auto parts = split(*list, ':');
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        JSBridgeArgument argument;
        if (parts[i] == "s") {
            argument.text = UrlEncode::URLDecodedString(parts[i + 1]);
        } else if (parts[i] == "f" && fromTop && JSBridgeCallback::isCallbackID(parts[i + 1])) {
            auto view = std::static_pointer_cast<web::WebView>(webView.shared_from_this());
            argument.callback = std::make_shared<JSBridgeCallback>(parts[i + 1], view, webView.documentSerial());
        }
        result.push_back(std::move(argument));
    }
    return result;
}
