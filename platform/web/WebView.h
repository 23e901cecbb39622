#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/web/URLRequest.h"
#include "platform/web/WebViewDelegate.h"

namespace web {

// Load failures the view reports in its own words.
inline constexpr const char* kErrorDomain = "web";
inline constexpr int kErrorCancelled = -999;
inline constexpr int kErrorBadURL = -1000;
inline constexpr int kErrorUnsupportedURL = -1002;

// A view that shows web pages in the platform's web engine: it loads them with the shared cookie
// store's cookies, runs their scripts, keeps their history, asks its delegate before every
// navigation, and draws the engine's latest picture of the page. Only http, https, about:blank and
// the app's local pages load. Make it with std::make_shared; it needs a display (see
// isAvailable) and lives on the main thread, whose run loop also runs the engine.
class WebView : public ui::View {
public:
    WebView();
    explicit WebView(ui::Rect frame);
    ~WebView() override;

    // Whether the engine can run here (a display to draw on).
    static bool isAvailable();
    // The agent a new web view's pages see as navigator.userAgent: the "UserAgent" default when the
    // app set one, else the platform's own. Known without starting the engine or needing a display.
    static std::string defaultUserAgent();

    std::weak_ptr<WebViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // The view the page scrolls in, filling the web view.
    const std::shared_ptr<ui::ScrollView>& scrollView();

    void loadRequest(const URLRequest& request);
    // Shows `html` as the document at `baseURL` ("about:blank" when it is no absolute address).
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void stopLoading();
    void reload();
    bool canGoBack() const;
    bool canGoForward() const;
    void goBack();
    void goForward();
    bool isLoading() const;
    // The top-level document's request (the one on its way while a load runs).
    URLRequest request() const;
    // The engine's estimate of the top-level load, 0 to 1.
    double estimatedProgress() const;
    // Changes whenever the view shows another top-level document (not on jumps inside one).
    std::uint64_t documentSerial() const { return documentSerial_; }

    // Runs the script in the top-level document without waiting for it; `completionHandler` gets its
    // result as text later, from the run loop on the main thread (never inside the engine's own work,
    // so it may read the page or ask for a load): empty for undefined, null and errors. Completions
    // come among the delegate's load events and navigations in the order the engine reported them
    // (WebViewDelegate), all before native code's next load is asked about.
    void evaluateJavaScript(const std::string& script, std::function<void(const std::string&)> completionHandler);
    // Runs the script in the top-level document and answers its result as text; empty for
    // undefined, null, errors and a page that does not answer within a few seconds. While it waits,
    // the page script's calls are answered. Asked while such a call is being answered, the script
    // runs in the page before that call returns, and the answer is empty.
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

    // Adds `source` to every document, in every frame, on a host of `origins` ("https://host",
    // "https://*.domain" for a domain and the hosts under it; the engine does not look at ports, so
    // the delegate judges the sender's address), before the page's own scripts. The source runs
    // inside a function whose parameter `send` hands an address to the delegate as a request from
    // the page script, answered while the page waits. The request's sender, and whether it is the
    // top-level document, are what the engine says of the document that holds that `send`
    // (PageChannel); nothing the page writes or replaces changes them. Applies from the next
    // document on.
    void setPageScript(const std::string& source, const std::vector<std::string>& origins);

    // The engine's latest picture of the page, drawn in the view's place: taken after every finished
    // load (it arrives a moment later); nothing before the first.
    const std::shared_ptr<ui::Image>& snapshot() const;
    // Asks the engine for a new picture now and waits for it (a few seconds at most).
    bool updateSnapshot();
    void drawRect(ui::DrawingContext& context, ui::Rect rect) override;
    void setFrame(ui::Rect frame) override;

private:
    struct Native;
    friend struct Native;

    Native* native() const;
    void ask(const URLRequest& request, NavigationType type, bool* allowed);
    void didStart();
    void didFinish();
    void didFail(const core::Error& error);
    void reportFailureLater(int code, const char* description);

    std::weak_ptr<WebViewDelegate> delegate_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    mutable std::unique_ptr<Native> native_;
    mutable std::shared_ptr<ui::Image> snapshot_;
    std::uint64_t documentSerial_ = 0;
};

}  // namespace web
