/*
 * Keeps one top-level frame per page and a back/forward list of committed top-level documents.
 * Every load request goes through `decidePolicy`, which asks the client; only then does the main
 * frame start a `Navigation`. The frame calls back into `didCommit` or
 * `didNavigateWithinDocument`, which update `entries_` and `index_`. `index_` stays -1 until the
 * first commit. Each entry keeps its HTML text when it came from a string, so going back or
 * reloading shows that text again instead of loading it.
 */
#include "platform/web/Page.h"

#include "platform/web/Document.h"
#include "platform/web/Frame.h"
#include "platform/web/URL.h"

namespace web {

// The constructor is private, so every Page is owned by a shared_ptr, which `weak_from_this` and
// `shared_from_this` need.
std::shared_ptr<Page> Page::create(std::weak_ptr<PageClient> client) {
    return std::shared_ptr<Page>(new Page(std::move(client)));
}

Page::Page(std::weak_ptr<PageClient> client) : client_(std::move(client)) {}

Page::~Page() = default;

std::shared_ptr<Frame> Page::mainFrame() {
    // Created on first use; the frame holds only a weak reference back to the page.
    if (!mainFrame_) mainFrame_ = std::make_shared<Frame>(weak_from_this(), std::weak_ptr<Document>(), -1);
    return mainFrame_;
}

bool Page::decidePolicy(const URLRequest& request, NavigationType type) {
    // Holds a reference so the page outlives this call even if the client drops its last reference
    // from inside the policy question. With no client left, every load is allowed.
    auto keep = shared_from_this();
    auto client = client_.lock();
    return !client || client->pageShouldStartLoad(request, type);
}

void Page::loadRequest(const URLRequest& request) {
    const std::string resolved = URL::resolve({}, request.URL);
    // When resolving gives nothing, the URL is used as given.
    const std::string url = resolved.empty() ? request.URL : resolved;
    const URLRequest target{url, url, {}};
    if (!decidePolicy(target, NavigationType::Other)) return;
    // History index -1 with no replace makes the commit append a new entry. For "about:blank" the
    // frame is handed an empty document as its HTML.
    Navigation navigation{target, NavigationType::Other, std::nullopt, -1, false, true};
    if (url == "about:blank") navigation.html = "";
    mainFrame()->navigate(std::move(navigation));
}

void Page::loadHTMLString(const std::string& html, const std::string& baseURL) {
    const std::string resolved = baseURL.empty() ? std::string() : URL::resolve({}, baseURL);
    // An empty or unresolvable base gives "about:blank".
    const std::string url = resolved.empty() ? "about:blank" : resolved;
    const URLRequest target{url, url, {}};
    if (!decidePolicy(target, NavigationType::Other)) return;
    mainFrame()->navigate(Navigation{target, NavigationType::Other, html, -1, false, true});
}

bool Page::canGoBack() const { return index_ > 0; }

bool Page::canGoForward() const { return index_ + 1 < static_cast<int>(entries_.size()); }

void Page::goBack() {
    if (canGoBack()) navigateToEntry(index_ - 1, NavigationType::BackForward);
}

void Page::goForward() {
    if (canGoForward()) navigateToEntry(index_ + 1, NavigationType::BackForward);
}

void Page::reload() {
    if (index_ >= 0) navigateToEntry(index_, NavigationType::Reload);
}

// Out-of-range targets are ignored: with 3 entries at index 1, a delta of -2 gives -1 and does
// nothing.
void Page::historyGo(int delta) {
    if (delta == 0) {
        reload();
        return;
    }
    const int target = index_ + delta;
    if (target >= 0 && target < static_cast<int>(entries_.size())) navigateToEntry(target, NavigationType::BackForward);
}

void Page::navigateToEntry(int index, NavigationType type) {
    // A copy, since the policy question can run client code and script that change `entries_`.
    const Entry entry = entries_[index];
    if (!decidePolicy(entry.request, type)) return;
    // Passing the index makes `didCommit` overwrite that entry rather than append one.
    mainFrame()->navigate(Navigation{entry.request, type, entry.html, index, false, true});
}

void Page::stopLoading() {
    if (mainFrame_) mainFrame_->stop(true);
}

bool Page::isLoading() const { return mainFrame_ && mainFrame_->isLoading(); }

URLRequest Page::request() const {
    if (!mainFrame_) return {};
    // While a load is in flight, its request wins over the committed document's URL.
    if (const auto& navigation = mainFrame_->navigation()) return navigation->request;
    const std::string url = mainFrame_->document()->url();
    return URLRequest{url, url, {}};
}

std::string Page::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    auto keep = shared_from_this();
    auto frame = mainFrame();
    std::shared_ptr<Document> target = frame->document();
    // Inside a native call the current document is the one that asked, so it keeps the script;
    // otherwise a top-level load in progress targets the new, provisional document.
    if (!target->inNativeCall() && frame->provisionalDocument()) target = frame->provisionalDocument();
    const auto result = target->evaluate(script);
    if (!result.ok) {
        if (auto client = client_.lock()) client->pageDidReportScriptError(result.error);
        return {};
    }
    return result.value;
}

void Page::didCommit(const Navigation& navigation, const std::string& url) {
    Entry entry{URLRequest{url, url, {}}, navigation.html};
    // A history load overwrites its target entry with the URL it finally committed at. A replacing
    // load overwrites the current entry. Anything else drops the forward entries and appends: with
    // [A,B,C] at index 1, committing D gives [A,B,D] at index 2.
    if (navigation.historyIndex >= 0 && navigation.historyIndex < static_cast<int>(entries_.size())) {
        index_ = navigation.historyIndex;
        entries_[index_] = std::move(entry);
    } else if (navigation.replace && index_ >= 0) {
        entries_[index_] = std::move(entry);
    } else {
        entries_.resize(index_ + 1);
        entries_.push_back(std::move(entry));
        ++index_;
    }
}

void Page::didNavigateWithinDocument(const std::string& url) {
    // A same-document move keeps the current entry's HTML and, like a new load, drops the forward
    // entries before appending.
    std::optional<std::string> html = index_ >= 0 ? entries_[index_].html : std::nullopt;
    entries_.resize(index_ + 1);
    entries_.push_back(Entry{URLRequest{url, url, {}}, std::move(html)});
    ++index_;
}

}  // namespace web
