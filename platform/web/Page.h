#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/PageClient.h"
#include "platform/web/URLRequest.h"

namespace web {

class Document;
class Frame;
struct Navigation;

// The engine behind a web view: the top-level frame and its iframes, the history of top-level
// documents, and script evaluation. Everything it needs from outside (policy, load events, loading,
// cookies) goes through its client.
class Page : public std::enable_shared_from_this<Page> {
public:
    static std::shared_ptr<Page> create(std::weak_ptr<PageClient> client);
    ~Page();

    void loadRequest(const URLRequest& request);
    // Shows `html` as a document at `baseURL` ("about:blank" when empty).
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    bool canGoBack() const;
    bool canGoForward() const;
    void goBack();
    void goForward();
    void reload();
    void stopLoading();
    bool isLoading() const;

    // The top-level document's request (the one loading, while a load is on its way).
    URLRequest request() const;
    // Runs `script` in the top-level document and answers its result as text (empty for undefined,
    // null and errors). From inside a policy question it reaches the document that asked; during a
    // top-level load, the new document.
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

    // For frames and documents.
    std::shared_ptr<PageClient> client() const { return client_.lock(); }
    std::shared_ptr<Frame> mainFrame();
    bool decidePolicy(const URLRequest& request, NavigationType type);
    void historyGo(int delta);
    int historyLength() const { return static_cast<int>(entries_.size()); }
    void didCommit(const Navigation& navigation, const std::string& url);
    void didNavigateWithinDocument(const std::string& url);

private:
    explicit Page(std::weak_ptr<PageClient> client);
    void navigateToEntry(int index, NavigationType type);

    struct Entry {
        URLRequest request;
        std::optional<std::string> html;
    };

    std::weak_ptr<PageClient> client_;
    std::shared_ptr<Frame> mainFrame_;
    std::vector<Entry> entries_;
    int index_ = -1;
};

}  // namespace web
