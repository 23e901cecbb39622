#include "platform/web/WebView.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/UserDefaults.h"
#include "platform/net/Cookie.h"
#include "platform/net/CookieStore.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/NetworkError.h"
#include "platform/net/Reachability.h"
#include "platform/net/Url.h"
#include "platform/web/Page.h"
#include "platform/web/URL.h"

namespace web {
namespace {

constexpr const char* kDefaultUserAgent = "Mozilla/5.0 (Linux; Vorndal) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile";

core::Error loadError(int code, const char* description) {
    core::Error error{kErrorDomain, code, core::Value::object()};
    error.userInfo["description"] = description;
    return error;
}

// The client's transfer failures in the codes a web view reports.
core::Error webError(const core::Error& error) {
    using net::NetworkErrorCode;
    if (net::isNetworkError(error, NetworkErrorCode::cancelled)) return loadError(kErrorCancelled, "已取消");
    if (net::isNetworkError(error, NetworkErrorCode::timedOut)) return loadError(-1001, "请求超时。");
    if (net::isNetworkError(error, NetworkErrorCode::invalidRequest)) return loadError(-1000, "URL 错误。");
    if (net::isNetworkError(error, NetworkErrorCode::tooManyRedirects)) return loadError(kErrorTooManyRedirects, "重定向过多。");
    if (!net::Reachability::shared().isReachable()) return loadError(-1009, "似乎已断开与互联网的连接。");
    return loadError(-1004, "未能连接到服务器。");
}

// A local page: the file a file: address names.
Response readFile(const std::string& url) {
    const auto parsed = URL::parse(url);
    const auto path = parsed ? net::percentUnescape(parsed->path) : std::nullopt;
    std::ifstream in(path ? std::filesystem::path(*path) : std::filesystem::path(), std::ios::binary);
    if (!path || !in) return Response{loadError(-1100, "在服务器上找不到所请求的 URL。"), 0, {}, {}};
    std::ostringstream body;
    body << in.rdbuf();
    return Response{std::nullopt, 200, body.str(), {}};
}

}  // namespace

WebView::WebView() = default;

WebView::WebView(ui::Rect frame) : ui::View(frame) {}

WebView::~WebView() = default;

const std::shared_ptr<ui::ScrollView>& WebView::scrollView() {
    if (!scrollView_) {
        scrollView_ = std::make_shared<ui::ScrollView>(bounds());
        scrollView_->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
        addSubview(scrollView_);
    }
    return scrollView_;
}

std::shared_ptr<Page> WebView::page() const {
    if (!page_) {
        auto self = std::const_pointer_cast<WebView>(std::static_pointer_cast<const WebView>(shared_from_this()));
        // The page reaches the view as its client only while the view lives.
        page_ = Page::create(std::shared_ptr<PageClient>(self, static_cast<PageClient*>(self.get())));
    }
    return page_;
}

void WebView::loadRequest(const URLRequest& request) { page()->loadRequest(request); }

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) { page()->loadHTMLString(html, baseURL); }

void WebView::stopLoading() { page()->stopLoading(); }

void WebView::reload() { page()->reload(); }

bool WebView::canGoBack() const { return page()->canGoBack(); }

bool WebView::canGoForward() const { return page()->canGoForward(); }

void WebView::goBack() { page()->goBack(); }

void WebView::goForward() { page()->goForward(); }

bool WebView::isLoading() const { return page()->isLoading(); }

URLRequest WebView::request() const { return page()->request(); }

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    return page()->stringByEvaluatingJavaScriptFromString(script);
}

bool WebView::pageShouldStartLoad(const URLRequest& request, NavigationType navigationType) {
    auto keep = shared_from_this();
    auto delegate = delegate_.lock();
    return !delegate || delegate->webView(*this, request, navigationType);
}

void WebView::pageDidStartLoad() {
    auto keep = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->webViewDidStartLoad(*this);
}

void WebView::pageDidFinishLoad() {
    auto keep = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->webViewDidFinishLoad(*this);
}

void WebView::pageDidFailLoad(const core::Error& error) {
    auto keep = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->webView(*this, error);
}

// A page's own script faults are the page's business: the view goes on and keeps no log.
void WebView::pageDidReportScriptError(const std::string&) {}

std::function<void()> WebView::pageLoadResource(const URLRequest& request, LoadCompletion completion) {
    const auto url = URL::parse(request.URL);
    if (url && url->scheme == "file") {
        core::RunLoop::main().post([completion, response = readFile(request.URL)] { completion(response); });
        return {};
    }
    auto http = net::HttpRequest::create(request.URL);
    http->setRedirects(net::Redirects::never);
    http->addRequestHeader("User-Agent", pageUserAgent());
    http->setCompletionBlock([completion](net::HttpRequest& done) {
        Response response;
        response.statusCode = done.responseStatusCode();
        const auto& data = done.responseData();
        response.body = done.responseString().value_or(std::string(data.begin(), data.end()));
        response.redirectLocation = done.responseHeaders().value("Location").value_or("");
        completion(std::move(response));
    });
    http->setFailedBlock([completion](net::HttpRequest&, const core::Error& error) {
        completion(Response{webError(error), 0, {}, {}});
    });
    http->startAsynchronous();
    std::weak_ptr<net::HttpRequest> weak = http;
    return [weak] {
        if (auto running = weak.lock()) running->clearDelegatesAndCancel();
    };
}

std::string WebView::pageCookies(const std::string& url) {
    const auto parsed = net::Url::parse(url);
    if (!parsed) return {};
    std::vector<net::Cookie> visible;
    for (const auto& cookie : net::CookieStore::shared().cookiesForUrl(*parsed)) {
        if (!cookie.isHttpOnly()) visible.push_back(cookie);
    }
    return net::CookieStore::cookieHeader(visible).value_or("");
}

void WebView::pageSetCookie(const std::string& url, const std::string& cookieText) {
    const auto parsed = net::Url::parse(url);
    if (!parsed) return;
    const auto cookie = net::Cookie::fromSetCookie(cookieText, *parsed, net::Cookie::wallNow());
    if (cookie && !cookie->isHttpOnly()) net::CookieStore::shared().setCookie(*cookie);
}

// The app may set its own agent in the "UserAgent" default, as it does for every web view.
std::string WebView::pageUserAgent() {
    return core::UserDefaults::standard().stringForKey("UserAgent").value_or(kDefaultUserAgent);
}

}  // namespace web
