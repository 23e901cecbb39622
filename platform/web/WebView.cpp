#include "platform/web/WebView.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>

#include <webkit/webkit.h>

#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/web/EngineCookies.h"
#include "platform/web/EngineSession.h"
#include "platform/web/LocalPages.h"
#include "platform/web/MainContextSource.h"
#include "platform/web/PageChannel.h"
#include "platform/web/URL.h"

namespace web {
namespace {

constexpr const char* kDefaultUserAgent = "Mozilla/5.0 (Linux; Vorndal) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile";

core::Error webError(int code, const std::string& description) {
    core::Error error{kErrorDomain, code, core::Value::object()};
    error.userInfo["description"] = description;
    return error;
}

// The engine's failures in the codes a web view reports, each with a description to show.
core::Error engineError(const GError* error) {
    const std::string message = error && error->message ? error->message : "";
    if (error && error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED) {
        return webError(kErrorCancelled, "已取消");
    }
    if (error && error->domain == WEBKIT_POLICY_ERROR &&
        error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) {
        return webError(kErrorCancelled, "已取消");
    }
    if (error && error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL) {
        return webError(kErrorUnsupportedURL, "不支持的 URL。");
    }
    if (error && error->domain == G_IO_ERROR && error->code == G_IO_ERROR_TIMED_OUT) {
        return webError(-1001, "请求超时。");
    }
    if (!net::Reachability::shared().isReachable()) return webError(-1009, "似乎已断开与互联网的连接。");
    if (error && (error->domain == WEBKIT_NETWORK_ERROR || error->domain == G_IO_ERROR ||
                  error->domain == G_RESOLVER_ERROR)) {
        return webError(-1004, "未能连接到服务器。");
    }
    return webError(-1, message.empty() ? std::string("网页无法打开。") : "网页无法打开：" + message);
}

bool loadable(const std::string& url) {
    if (url == "about:blank" || url == "about:srcdoc") return true;
    const auto parsed = URL::parse(url);
    return parsed && (parsed->scheme == "http" || parsed->scheme == "https" || parsed->scheme == LocalPages::kScheme);
}

std::string header(WebKitURIRequest* request, const char* name) {
    SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
    const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
    return value ? value : "";
}

// How many page-script calls, of any view, native code is answering (one may wait on another view,
// which answers its own). Each is answered inside the engine's dialog signal, where the engine holds
// pages' channel calls back; the only native code run inside an engine signal.
int channelCallsBeingAnswered = 0;

// A navigation's policy decision, kept until the delegate has answered: the engine waits for it
// meanwhile. One never answered (its view went first) is ignored.
class HeldDecision {
public:
    explicit HeldDecision(WebKitPolicyDecision* decision) : decision_(static_cast<WebKitPolicyDecision*>(g_object_ref(decision))) {}
    ~HeldDecision() {
        if (!answered_) webkit_policy_decision_ignore(decision_);
        g_object_unref(decision_);
    }
    HeldDecision(const HeldDecision&) = delete;
    HeldDecision& operator=(const HeldDecision&) = delete;

    void answer(bool allowed) {
        answered_ = true;
        if (allowed) {
            webkit_policy_decision_use(decision_);
        } else {
            webkit_policy_decision_ignore(decision_);
        }
    }

private:
    WebKitPolicyDecision* decision_;
    bool answered_ = false;
};

}  // namespace

// The engine's side of one view: a toplevel window of its own (so the engine lays the page out and
// draws it), the engine's view and its page scripts. Its signal handlers call back into the owner.
struct WebView::Native {
    struct TextureUnref {
        void operator()(GdkTexture* texture) const { g_object_unref(texture); }
    };
    // A picture of the toolkit's, held by one reference.
    using Texture = std::unique_ptr<GdkTexture, TextureUnref>;

    WebView& owner;
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* content = nullptr;

    std::string pageSource;
    // The origins the page script is given to, each with a host: the script's patterns need one.
    std::vector<URL> pageOrigins;

    std::string committedURL = "about:blank";
    bool nativeDecisionPending = false;  // native code started a top-level load and asked about it
    std::string nativeURL;               // that load's address
    bool startPending = false;           // a top-level load was asked for and has not started yet
    bool topLevelProvisional = false;    // between a top-level load's start and its commit
    bool started = false;                // the engine started a load and has not ended it yet
    bool failurePending = false;         // a failure of a load that never reached the engine is on its way
    // What the delegate and scripts' completions are still to hear (loads starting and ending,
    // navigations to decide, scripts' results), in the order the engine reported them. They hear
    // them from the run loop, never while an engine signal or answer runs: there the engine holds
    // the page's channel calls back, and a receiver that read the page would wait for a page
    // waiting for it.
    std::deque<std::function<void()>> untold;
    std::vector<std::string>* channelScripts = nullptr;  // set while a page-script call is answered
    Texture picture;  // the engine's latest picture of the page, not yet made into the view's snapshot

    Native(WebView& webView, ui::Rect frame) : owner(webView) {
        content = webkit_user_content_manager_new();
        view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", EngineSession::networkSession(),
                                            "user-content-manager", content, nullptr));
        WebKitSettings* settings = webkit_web_view_get_settings(view);
        // A restored document would keep a channel its frame no longer answers; pages load anew.
        webkit_settings_set_enable_page_cache(settings, FALSE);
        webkit_settings_set_user_agent(settings, defaultUserAgent().c_str());
        g_signal_connect(view, "decide-policy", G_CALLBACK(decidePolicy), this);
        g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), this);
        g_signal_connect(view, "load-failed", G_CALLBACK(loadFailed), this);
        g_signal_connect(view, "script-dialog", G_CALLBACK(scriptDialog), this);
        window = gtk_window_new();
        gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
        resize(frame);
        gtk_window_present(GTK_WINDOW(window));
    }

    ~Native() {
        g_signal_handlers_disconnect_by_data(view, this);
        untold.clear();
        webkit_web_view_stop_loading(view);
        gtk_window_destroy(GTK_WINDOW(window));
        g_object_unref(content);
    }

    void resize(ui::Rect frame) {
        const int width = std::max(1, static_cast<int>(frame.size.width));
        const int height = std::max(1, static_cast<int>(frame.size.height));
        gtk_window_set_default_size(GTK_WINDOW(window), width, height);
        gtk_widget_set_size_request(GTK_WIDGET(view), width, height);
    }

    // The page script, for documents that start from now on.
    void installPageScript() {
        webkit_user_content_manager_remove_all_scripts(content);
        if (pageSource.empty()) return;
        // The engine's patterns take no port: a document on another port of a listed host gets the
        // script too, and the delegate tells origins apart by the sender's address, which comes
        // from the engine (PageChannel).
        std::vector<std::string> patterns;
        for (const auto& origin : pageOrigins) patterns.push_back(origin.scheme + "://" + origin.host + "/*");
        if (patterns.empty()) return;
        std::vector<const char*> list;
        for (const auto& pattern : patterns) list.push_back(pattern.c_str());
        list.push_back(nullptr);
        // The script takes the document's channel before any of the page's own scripts run; scripts
        // native code evaluates during a call run in the document before the call returns.
        const std::string channel = std::string("window.") + PageChannel::kFunctionName;
        const std::string source = "(function (send) {\n" + pageSource + "\n})((function () {\n"
                                   "var send = " + channel + ";\n"
                                   "delete " + channel + ";\n"
                                   "return send || function () {\n"
                                   "  throw new Error('the app cannot be called: its page channel is missing');\n"
                                   "};\n"
                                   "})());";
        WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, list.data(), nullptr);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
    }

    // Whether the engine gives the page script to a document at `url`: the scheme and host of one of
    // the origins, on any port, where a host "*.domain" stands for the domain and the hosts under it.
    bool servesPageScript(const std::string& url) const {
        const auto document = URL::parse(url);
        if (pageSource.empty() || !document) return false;
        for (const auto& served : pageOrigins) {
            if (served.scheme != document->scheme) continue;
            if (served.host == document->host) return true;
            if (served.host.starts_with("*.")) {
                const std::string domain = served.host.substr(2);
                if (document->host == domain || document->host.ends_with("." + domain)) return true;
            }
        }
        return false;
    }

    // Asks the engine for a picture of what it shows; `done` gets it, nothing when there is none.
    static void capture(WebKitWebView* view, std::function<void(Texture)> done) {
        using Done = std::function<void(Texture)>;
        webkit_web_view_get_snapshot(
            view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Done> owned(static_cast<Done*>(data));
                (*owned)(Texture(webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr)));
            },
            new Done(std::move(done)));
    }

    // Runs `script` in the top-level document; `answered` gets its result as text (empty for
    // undefined, null and errors) inside the engine's answer.
    static void evaluate(WebKitWebView* view, const std::string& script, std::function<void(std::string)> answered) {
        using Answered = std::function<void(std::string)>;
        webkit_web_view_evaluate_javascript(
            view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Answered> owned(static_cast<Answered*>(data));
                std::string text;
                GError* error = nullptr;
                if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error)) {
                    if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
                        char* written = jsc_value_to_string(value);
                        if (written) text = written;
                        g_free(written);
                    }
                    g_object_unref(value);
                }
                if (error) g_error_free(error);
                (*owned)(std::move(text));
            },
            new Answered(std::move(answered)));
    }

    // The texture's pixels as the toolkit draws them.
    static std::shared_ptr<ui::Image> imageOf(GdkTexture* texture) {
        const int width = gdk_texture_get_width(texture);
        const int height = gdk_texture_get_height(texture);
        if (width <= 0 || height <= 0) return nullptr;
        const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        std::vector<std::uint8_t> rgba(pixels * 4);
        gdk_texture_download(texture, rgba.data(), static_cast<gsize>(width) * 4);
        // Downloaded in cairo's layout (premultiplied, one native-endian ARGB word per pixel),
        // reordered in place into the toolkit's premultiplied RGBA bytes.
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            std::uint32_t word;
            std::memcpy(&word, &rgba[i], 4);
            rgba[i] = static_cast<std::uint8_t>(word >> 16);
            rgba[i + 1] = static_cast<std::uint8_t>(word >> 8);
            rgba[i + 2] = static_cast<std::uint8_t>(word);
            rgba[i + 3] = static_cast<std::uint8_t>(word >> 24);
        }
        return ui::Image::imageWithPixels(width, height, std::move(rgba));
    }

    // Runs `call` (a delegate's or a completion's) from the run loop, after everything still untold.
    void tellLater(std::function<void()> call) {
        untold.push_back(std::move(call));
        std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(owner.shared_from_this());
        core::RunLoop::main().post([weak] {
            if (auto owner = weak.lock(); owner && owner->native_) owner->native_->tellUntold();
        });
    }

    // Tells the delegate what it is still to hear, unless a page-script call is being answered (the
    // run loop tells it then).
    void tellUntold() {
        if (channelCallsBeingAnswered > 0) return;
        auto keep = owner.shared_from_this();
        while (!untold.empty()) {
            const auto call = std::move(untold.front());
            untold.pop_front();
            call();
        }
    }

    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 Native* self) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            // The app shows one page at a time and opens no windows for pages.
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const std::string url = webkit_uri_request_get_uri(request);
        const std::string referrer = header(request, "Referer");
        const bool redirect = webkit_navigation_action_is_redirect(action);
        if (self->nativeDecisionPending && !redirect && referrer.empty()) {
            // Native code's own load: its delegate was asked when the load was asked for.
            self->nativeDecisionPending = false;
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        NavigationType navigationType = NavigationType::Other;
        switch (webkit_navigation_action_get_navigation_type(action)) {
        case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: navigationType = NavigationType::BackForward; break;
        case WEBKIT_NAVIGATION_TYPE_RELOAD: navigationType = NavigationType::Reload; break;
        default: break;
        }
        const bool topLevel = navigationType != NavigationType::Other || (redirect && self->topLevelProvisional);
        const URLRequest asked{url, topLevel ? url : self->committedURL, referrer, false};
        auto held = std::make_shared<HeldDecision>(decision);
        self->tellLater([self, held, asked, navigationType, topLevel] {
            bool allowed = true;
            self->owner.ask(asked, navigationType, &allowed);
            if (allowed && !loadable(asked.URL)) allowed = false;
            if (!allowed && topLevel) self->startPending = false;
            held->answer(allowed);
        });
        return TRUE;
    }

    static void loadChanged(WebKitWebView* view, WebKitLoadEvent event, Native* self) {
        auto keep = self->owner.shared_from_this();
        switch (event) {
        case WEBKIT_LOAD_STARTED:
            self->startPending = false;
            self->topLevelProvisional = true;
            self->started = true;
            self->tellLater([self] { self->owner.didStart(); });
            break;
        case WEBKIT_LOAD_REDIRECTED:
            break;
        case WEBKIT_LOAD_COMMITTED:
            self->topLevelProvisional = false;
            self->committedURL = webkit_web_view_get_uri(view) ? webkit_web_view_get_uri(view) : "about:blank";
            // The engine may fold native code's load into one already on its way, asking and
            // starting nothing more: its document is here.
            if (self->committedURL == self->nativeURL) {
                self->nativeDecisionPending = false;
                self->startPending = false;
            }
            ++self->owner.documentSerial_;
            break;
        case WEBKIT_LOAD_FINISHED:
            self->topLevelProvisional = false;
            if (self->started) {
                self->started = false;
                EngineCookies::copyToStore(self->committedURL);
                // The view shows the finished page from the engine's next picture of it on. It
                // becomes pixels only when drawn or asked for: a page soon left is seldom looked at.
                std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(keep);
                capture(view, [weak](Texture texture) {
                    auto owner = weak.lock();
                    if (!owner || !owner->native_ || !texture) return;
                    owner->native_->picture = std::move(texture);
                    owner->setNeedsDisplay();
                });
                self->tellLater([self] { self->owner.didFinish(); });
            }
            break;
        }
    }

    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, const char*, GError* error, Native* self) {
        self->topLevelProvisional = false;
        // A load the engine gave up before it started still starts and fails for the delegate.
        const bool unstarted = !self->started && self->startPending;
        const bool asked = self->started || unstarted;
        self->started = false;
        self->startPending = false;
        if (asked) {
            self->tellLater([self, unstarted, failure = engineError(error)] {
                if (unstarted) self->owner.didStart();
                self->owner.didFail(failure);
            });
        }
        return TRUE;  // no error page of the engine's own: the owner shows the failure
    }

    static gboolean scriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, Native* self) {
        if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_PROMPT) return TRUE;
        const auto call = PageChannel::read(webkit_script_dialog_get_message(dialog));
        // Every document has the channel, and only those the view serves its page script to may use it.
        if (!call || !self->servesPageScript(call->senderURL)) return TRUE;
        const URLRequest request{call->request, call->mainDocumentURL, call->senderURL, true, call->fromMainFrame};

        auto keep = self->owner.shared_from_this();
        std::vector<std::string> scripts;
        auto* outer = std::exchange(self->channelScripts, &scripts);
        bool allowed = true;
        ++channelCallsBeingAnswered;
        self->owner.ask(request, NavigationType::Other, &allowed);
        --channelCallsBeingAnswered;
        self->channelScripts = outer;
        std::string answer;
        for (const auto& script : scripts) answer += script + "\n";
        webkit_script_dialog_prompt_set_text(dialog, answer.c_str());
        return TRUE;
    }
};

WebView::WebView() = default;

WebView::WebView(ui::Rect frame) : ui::View(frame) {}

WebView::~WebView() = default;

bool WebView::isAvailable() { return MainContextSource::install(); }

std::string WebView::defaultUserAgent() {
    // Every view hands this to the engine, which reports it unchanged to the page.
    return core::UserDefaults::standard().stringForKey("UserAgent").value_or(kDefaultUserAgent);
}

WebView::Native* WebView::native() const {
    if (!native_) {
        // Without a display there is no engine; that is a set-up fault no caller can mend.
        if (!isAvailable()) {
            std::fputs("web view: no display to run the web engine on (set DISPLAY, or run under Xvfb)\n", stderr);
            std::abort();
        }
        native_ = std::make_unique<Native>(const_cast<WebView&>(*this), frame());
    }
    return native_.get();
}

const std::shared_ptr<ui::ScrollView>& WebView::scrollView() {
    if (!scrollView_) {
        scrollView_ = std::make_shared<ui::ScrollView>(bounds());
        scrollView_->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
        addSubview(scrollView_);
    }
    return scrollView_;
}

void WebView::setFrame(ui::Rect frame) {
    ui::View::setFrame(frame);
    if (native_) native_->resize(frame);
}

void WebView::ask(const URLRequest& request, NavigationType type, bool* allowed) {
    if (auto delegate = delegate_.lock()) *allowed = delegate->webView(*this, request, type);
}

void WebView::loadRequest(const URLRequest& request) {
    auto keep = shared_from_this();
    auto* engine = native();
    const std::string resolved = URL::resolve({}, request.URL);
    const std::string url = resolved.empty() ? request.URL : resolved;
    engine->tellUntold();
    bool allowed = true;
    ask(URLRequest{url, url, {}, false}, NavigationType::Other, &allowed);
    if (!allowed) return;
    if (resolved.empty()) return reportFailureLater(kErrorBadURL, "URL 错误。");
    if (!loadable(url)) return reportFailureLater(kErrorUnsupportedURL, "不支持的 URL。");
    EngineCookies::copyFromStore(url);
    webkit_settings_set_user_agent(webkit_web_view_get_settings(engine->view), defaultUserAgent().c_str());
    engine->nativeDecisionPending = true;
    engine->nativeURL = url;
    engine->startPending = true;
    webkit_web_view_load_uri(engine->view, url.c_str());
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    auto keep = shared_from_this();
    auto* engine = native();
    const auto parsed = URL::parse(baseURL);
    const std::string url = parsed && !parsed->host.empty() ? URL::resolve({}, baseURL) : "about:blank";
    engine->tellUntold();
    bool allowed = true;
    ask(URLRequest{url, url, {}, false}, NavigationType::Other, &allowed);
    if (!allowed) return;
    engine->nativeDecisionPending = true;
    engine->nativeURL = url;
    engine->startPending = true;
    webkit_web_view_load_html(engine->view, html.c_str(), url == "about:blank" ? nullptr : url.c_str());
}

// A load that never reaches the engine still starts and fails, later, as every load does.
void WebView::reportFailureLater(int code, const char* description) {
    auto* engine = native();
    engine->failurePending = true;
    engine->tellLater([engine, error = webError(code, description)] {
        if (!engine->failurePending) return;
        engine->failurePending = false;
        engine->owner.didStart();
        engine->owner.didFail(error);
    });
}

void WebView::stopLoading() {
    if (!native_) return;
    native_->failurePending = false;
    native_->startPending = false;
    native_->nativeDecisionPending = false;
    webkit_web_view_stop_loading(native_->view);
}

void WebView::reload() {
    native()->startPending = true;
    webkit_web_view_reload(native()->view);
}

bool WebView::canGoBack() const { return native_ && webkit_web_view_can_go_back(native_->view); }

bool WebView::canGoForward() const { return native_ && webkit_web_view_can_go_forward(native_->view); }

void WebView::goBack() {
    if (!canGoBack()) return;
    native_->startPending = true;
    webkit_web_view_go_back(native_->view);
}

void WebView::goForward() {
    if (!canGoForward()) return;
    native_->startPending = true;
    webkit_web_view_go_forward(native_->view);
}

bool WebView::isLoading() const {
    if (!native_) return false;
    // The engine's own flag can stay up after it folded one load into another: the view goes by
    // the loads it reported.
    return native_->startPending || native_->failurePending || native_->started;
}

URLRequest WebView::request() const {
    if (!native_) return {};
    const char* uri = webkit_web_view_get_uri(native_->view);
    const std::string url = uri ? uri : "";
    return URLRequest{url, url, {}, false};
}

double WebView::estimatedProgress() const {
    return native_ ? webkit_web_view_get_estimated_load_progress(native_->view) : 0.0;
}

void WebView::evaluateJavaScript(const std::string& script, std::function<void(const std::string&)> completionHandler) {
    std::weak_ptr<View> weak = weak_from_this();
    Native::evaluate(native()->view, script, [weak, completion = std::move(completionHandler)](std::string text) mutable {
        auto owner = std::static_pointer_cast<WebView>(weak.lock());
        if (!owner || !owner->native_ || !completion) return;
        owner->native_->tellLater([completion = std::move(completion), text = std::move(text)] { completion(text); });
    });
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    auto* engine = native();
    if (engine->channelScripts) {
        engine->channelScripts->push_back(script);
        return {};
    }
    // The engine may answer after the time limit: the completion owns what it writes to.
    auto answer = std::make_shared<std::optional<std::string>>();
    Native::evaluate(engine->view, script, [answer](std::string result) { *answer = std::move(result); });
    if (!MainContextSource::pumpUntil([&] { return answer->has_value(); }, MainContextSource::answerTimeLimit())) {
        // The page is stuck (a script that never ends): it is ended, so that it holds nothing up.
        webkit_web_view_terminate_web_process(engine->view);
    }
    return answer->value_or("");
}

void WebView::setPageScript(const std::string& source, const std::vector<std::string>& origins) {
    auto* engine = native();
    engine->pageSource = source;
    engine->pageOrigins.clear();
    for (const auto& origin : origins) {
        if (auto parsed = URL::parse(origin); parsed && !parsed->host.empty()) engine->pageOrigins.push_back(std::move(*parsed));
    }
    engine->installPageScript();
}

bool WebView::updateSnapshot() {
    struct Capture {
        bool done = false;
        Native::Texture texture;
    };
    auto capture = std::make_shared<Capture>();
    // The engine may answer after the time limit: the callback owns what it writes to.
    Native::capture(native()->view, [capture](Native::Texture texture) {
        capture->texture = std::move(texture);
        capture->done = true;
    });
    MainContextSource::pumpUntil([&] { return capture->done; }, MainContextSource::answerTimeLimit());
    auto image = capture->texture ? Native::imageOf(capture->texture.get()) : nullptr;
    if (!image) return false;
    native_->picture.reset();
    snapshot_ = std::move(image);
    setNeedsDisplay();
    return true;
}

const std::shared_ptr<ui::Image>& WebView::snapshot() const {
    if (native_ && native_->picture) {
        if (auto image = Native::imageOf(native_->picture.get())) snapshot_ = std::move(image);
        native_->picture.reset();
    }
    return snapshot_;
}

void WebView::drawRect(ui::DrawingContext& context, ui::Rect rect) {
    ui::View::drawRect(context, rect);
    if (const auto& picture = snapshot()) context.drawImage(picture, bounds());
}

void WebView::didStart() {
    if (auto delegate = delegate_.lock()) delegate->webViewDidStartLoad(*this);
}

void WebView::didFinish() {
    if (auto delegate = delegate_.lock()) delegate->webViewDidFinishLoad(*this);
}

void WebView::didFail(const core::Error& error) {
    if (auto delegate = delegate_.lock()) delegate->webView(*this, error);
}

}  // namespace web
