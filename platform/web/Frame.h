#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Error.h"
#include "platform/web/Response.h"
#include "platform/web/URLRequest.h"

namespace web {

class Document;
class Page;

// A navigation the policy has allowed.
struct Navigation {
    URLRequest request;
    NavigationType type = NavigationType::Other;
    std::optional<std::string> html;  // the document's source when it is not fetched
    int historyIndex = -1;            // the history entry shown by back/forward and reload
    bool replace = false;             // location.replace: the entry is replaced, not added
    bool allowFile = false;           // file: addresses load only for native loads and file documents
};

// A browsing context: the page's top level or one iframe. It loads one document at a time; a new
// document is provisional (script evaluated at load start reaches it) until its source arrives.
class Frame : public std::enable_shared_from_this<Frame> {
public:
    Frame(std::weak_ptr<Page> page, std::weak_ptr<Document> parent, int key);
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    std::shared_ptr<Page> page() const { return page_.lock(); }
    std::shared_ptr<Document> parentDocument() const { return parent_.lock(); }
    bool isMain() const { return key_ < 0; }
    int key() const { return key_; }

    // The document shown; an empty "about:blank" one before the first load.
    const std::shared_ptr<Document>& document();
    const std::shared_ptr<Document>& provisionalDocument() const { return provisional_; }
    const std::optional<Navigation>& navigation() const { return navigation_; }

    // Starts `navigation` (whatever this frame was loading is cancelled); the load starts on the run
    // loop, so a script that navigates finishes first.
    void navigate(Navigation navigation);
    // Cancels the load of this frame and of the frames in it.
    void stop(bool reportCancelled);
    bool isLoading() const;
    // Reports the load finished once the document has run all its scripts and its frames are done.
    void checkLoadComplete();

private:
    void begin(std::uint64_t generation);
    void fetch(std::uint64_t generation);
    void received(std::uint64_t generation, Response response);
    void fail(const core::Error& error);
    void commit(std::string html);
    void loadEnded();
    bool schemeAllowed(const std::string& url) const;

    std::weak_ptr<Page> page_;
    std::weak_ptr<Document> parent_;
    int key_;
    std::shared_ptr<Document> document_;
    std::shared_ptr<Document> provisional_;
    std::optional<Navigation> navigation_;
    bool started_ = false;  // a start was reported and no finish or failure yet
    std::uint64_t generation_ = 0;
    std::function<void()> cancelFetch_;
    int redirects_ = 0;
};

}  // namespace web
