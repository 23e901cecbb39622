#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/web/HtmlReader.h"
#include "platform/web/ScriptContext.h"

namespace web {

class Frame;

// One document of a frame: its own script global (`window`) with the DOM shim, its elements, timers
// and iframes. Script runs only on the main thread; every entry into it keeps the document alive, so
// native code called from script may drop the page without pulling the heap out from under it.
class Document : public std::enable_shared_from_this<Document> {
public:
    static std::shared_ptr<Document> create(std::weak_ptr<Frame> frame, std::string url);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const std::string& url() const { return url_; }
    void setURL(std::string url) { url_ = std::move(url); }

    // Script from native code, run in this document's global scope; the result as text.
    ScriptContext::Result evaluate(const std::string& source);

    // Reads `html` into the document and runs its scripts in document order, fetching external ones on
    // the way; iframes start loading as they are met. `parsed()` turns true when all of it has run.
    void parse(const std::string& html);
    bool parsed() const { return parsed_; }
    // Fires the document's load event (once the frame's loads are done).
    void fireLoad();
    bool loadFired() const { return loadFired_; }

    // Frame loads started while this document was loading; its own load waits for them.
    bool waitsForFrames() const { return !pendingFrames_.empty(); }
    void frameLoadEnded(int key);

    // Stops everything the document still has running (parsing, script fetches, timers, frames);
    // loads of its frames that had started report a cancellation when `reportCancelled`.
    void detach(bool reportCancelled);
    void stopParsing();
    // Whether a child frame of the tree under this document is loading.
    bool hasLoadingFrames() const;
    void stopFrames(bool reportCancelled);

    // True while native code called from this document's script runs (its policy questions); a
    // page that evaluates script from there reaches this document.
    bool inNativeCall() const { return nativeDepth_ > 0; }

    // Called by the engine hooks.
    void scriptNavigate(const std::string& target, bool replace);
    void scriptReload();
    void scriptHistoryGo(int delta);
    int scriptHistoryLength();
    void frameNavigate(int key, const std::string& source);
    void frameRemoved(int key);
    int setTimer(double delayMilliseconds);
    void clearTimer(int id);
    std::string resolve(const std::string& reference) const;
    std::string cookies();
    void setCookie(const std::string& text);
    std::string userAgent();
    void reportError(const std::string& message);

private:
    Document(std::weak_ptr<Frame> frame, std::string url);
    void install();
    void continueParsing();
    void finishParsing();
    void runScript(const std::string& source, const std::string& name);
    void fetchScript(const std::string& url, int redirects);
    void fireTimer(int id);
    bool allowsScheme(const std::string& url) const;

    std::weak_ptr<Frame> frame_;
    std::string url_;
    ScriptContext context_;
    int nativeDepth_ = 0;
    bool detached_ = false;

    std::vector<HtmlNode> nodes_;
    size_t nextNode_ = 0;
    bool parsing_ = false;
    bool parsed_ = false;
    bool loadFired_ = false;
    std::function<void()> cancelScriptFetch_;
    std::uint64_t scriptFetch_ = 0;

    std::map<int, core::DelayedCall> timers_;
    int nextTimer_ = 0;
    std::map<int, std::shared_ptr<Frame>> frames_;
    std::set<int> pendingFrames_;
};

}  // namespace web
