/*
 * Runs one navigation at a time per frame. navigate cancels the current load and posts begin to
 * the run loop. begin makes a provisional document, reports the start, and then either commits
 * inline HTML or about:blank, fails a disallowed scheme, or fetches through the page client.
 * Answers come back through the run loop into received, which follows redirects, rechecking policy
 * and scheme each time, or commits the body. The generation counter is bumped by stop and fail, so
 * every posted begin or answer from an earlier load drops itself; started_ makes each reported
 * start end in at most one finish or failure, which loadEnded then passes to the parent document.
 */
#include "platform/web/Frame.h"

#include "platform/core/RunLoop.h"
#include "platform/web/Document.h"
#include "platform/web/Page.h"
#include "platform/web/PageClient.h"
#include "platform/web/URL.h"

namespace web {
namespace {

// received counts a redirect before comparing, so the 21st redirect of one navigation fails;
// navigate resets the count.
constexpr int kMaximumRedirects = 20;

// Empty when the address does not parse, which schemeAllowed then refuses like any unknown scheme.
std::string schemeOf(const std::string& url) {
    const auto parsed = URL::parse(url);
    return parsed ? parsed->scheme : std::string();
}

}  // namespace

Frame::Frame(std::weak_ptr<Page> page, std::weak_ptr<Document> parent, int key)
    : page_(std::move(page)), parent_(std::move(parent)), key_(key) {}

// Aborts a fetch still in flight, so its answer cannot reach a destroyed frame.
Frame::~Frame() {
    if (cancelFetch_) cancelFetch_();
    if (document_) document_->detach(false);
}

// Made lazily, so a frame that never loaded still answers with an empty about:blank document.
const std::shared_ptr<Document>& Frame::document() {
    if (!document_) document_ = Document::create(weak_from_this(), "about:blank");
    return document_;
}

// Loading lasts from navigate until the reported start ends, and also while any frame inside the
// document loads.
bool Frame::isLoading() const {
    return navigation_.has_value() || started_ || (document_ && document_->hasLoadingFrames());
}

// stop(true) bumps the generation first, so the generation captured here belongs to this
// navigation alone. Example: two navigate calls before the run loop turns; the first posts
// begin(1), the second bumps to 2 and posts begin(2), and begin(1) then returns at once.
void Frame::navigate(Navigation navigation) {
    stop(true);
    navigation_ = std::move(navigation);
    redirects_ = 0;
    const std::uint64_t generation = generation_;
    std::weak_ptr<Frame> weak = weak_from_this();
    core::RunLoop::main().post([weak, generation] {
        if (auto self = weak.lock()) self->begin(generation);
    });
}

// The cancel callback is taken out before it is called, so it can run only once. Cancellation is
// reported only if a start was reported.
void Frame::stop(bool reportCancelled) {
    ++generation_;
    if (auto cancel = std::exchange(cancelFetch_, nullptr)) cancel();
    provisional_.reset();
    navigation_.reset();
    if (document_) {
        document_->stopParsing();
        document_->stopFrames(reportCancelled);
    }
    if (!started_) return;
    started_ = false;
    auto page = page_.lock();
    auto client = page ? page->client() : nullptr;
    if (reportCancelled && client) client->pageDidFailLoad(core::Error{kErrorDomain, kErrorCancelled, core::Value::object()});
    loadEnded();
}

// keep holds the frame while client callbacks run. The generation is checked again after
// pageDidStartLoad because that callback may stop this frame or navigate it elsewhere.
void Frame::begin(std::uint64_t generation) {
    if (generation != generation_ || !navigation_) return;
    auto keep = shared_from_this();
    auto page = page_.lock();
    auto client = page ? page->client() : nullptr;
    if (!client) return;
    provisional_ = Document::create(weak_from_this(), navigation_->request.URL);
    started_ = true;
    client->pageDidStartLoad();
    if (generation != generation_ || !navigation_) return;
    if (navigation_->html) {
        commit(*navigation_->html);
    } else if (navigation_->request.URL == "about:blank") {
        commit("");
    } else if (!schemeAllowed(navigation_->request.URL)) {
        fail(core::Error{kErrorDomain, kErrorUnsupportedURL, core::Value::object()});
    } else {
        fetch(generation);
    }
}

// file: needs allowFile on the navigation, and received clears that flag on any redirect to
// another scheme.
bool Frame::schemeAllowed(const std::string& url) const {
    const std::string scheme = schemeOf(url);
    return scheme == "http" || scheme == "https" || (scheme == "file" && navigation_ && navigation_->allowFile);
}

// The returned cancel function is kept so stop, a new navigation or the destructor can abort the
// request.
void Frame::fetch(std::uint64_t generation) {
    auto page = page_.lock();
    auto client = page ? page->client() : nullptr;
    if (!client) return;
    std::weak_ptr<Frame> weak = weak_from_this();
    // The answer always comes back through the run loop, so it never lands inside this call.
    cancelFetch_ = client->pageLoadResource(navigation_->request, [weak, generation](Response response) {
        core::RunLoop::main().post([weak, generation, response = std::move(response)] {
            if (auto self = weak.lock()) self->received(generation, response);
        });
    });
}

// keep guards against fail or commit callbacks releasing the frame; the request is finished, so
// its cancel function is dropped.
void Frame::received(std::uint64_t generation, Response response) {
    if (generation != generation_ || !navigation_) return;
    auto keep = shared_from_this();
    cancelFetch_ = nullptr;
    if (response.error) {
        fail(*response.error);
        return;
    }
    // A 3xx without a Location is not followed: its body is committed as the document.
    if (response.statusCode >= 300 && response.statusCode < 400 && !response.redirectLocation.empty()) {
        auto page = page_.lock();
        if (!page) return;
        const std::string next = URL::resolve(navigation_->request.URL, response.redirectLocation);
        if (++redirects_ > kMaximumRedirects) {
            fail(core::Error{kErrorDomain, kErrorTooManyRedirects, core::Value::object()});
            return;
        }
        // A redirect may not lead a web page to local files.
        if (schemeOf(next) != "file") navigation_->allowFile = false;
        navigation_->request.URL = next;
        if (isMain()) navigation_->request.mainDocumentURL = next;
        // decidePolicy may itself stop or navigate this frame. On refusal, the failure is reported
        // only if the generation is unchanged; after consent, a changed generation means another
        // load took over.
        if (next.empty() || !page->decidePolicy(navigation_->request, NavigationType::Other)) {
            if (generation == generation_) fail(core::Error{kErrorDomain, kErrorCancelled, core::Value::object()});
            return;
        }
        if (generation != generation_ || !navigation_) return;
        if (!schemeAllowed(next)) {
            fail(core::Error{kErrorDomain, kErrorUnsupportedURL, core::Value::object()});
            return;
        }
        // The provisional document takes the new address, and the same generation fetches again.
        provisional_->setURL(next);
        fetch(generation);
        return;
    }
    commit(response.body);
}

// Unlike stop, this leaves the shown document and its frames alone; only the pending load is
// dropped.
void Frame::fail(const core::Error& error) {
    ++generation_;
    provisional_.reset();
    navigation_.reset();
    cancelFetch_ = nullptr;
    if (!started_) return;
    started_ = false;
    auto page = page_.lock();
    if (auto client = page ? page->client() : nullptr) client->pageDidFailLoad(error);
    loadEnded();
}

// Requires a pending navigation. It is moved out first, so checkLoadComplete no longer sees one.
// The old document is detached before didCommit. Parsing runs through a local pointer, which keeps
// the document alive even if parse replaces document_.
void Frame::commit(std::string html) {
    const Navigation navigation = std::move(*navigation_);
    navigation_.reset();
    auto old = std::exchange(document_, provisional_);
    provisional_.reset();
    if (old) old->detach(true);
    if (isMain()) {
        if (auto page = page_.lock()) page->didCommit(navigation, document_->url());
    }
    auto document = document_;
    document->parse(html);
}

// Reports nothing before a start, while a navigation is pending, before parsing ends or while
// frames are awaited. started_ is cleared before the load event fires, so a nested call returns
// early instead of reporting twice.
void Frame::checkLoadComplete() {
    if (!started_ || navigation_ || !document_ || !document_->parsed() || document_->waitsForFrames()) return;
    auto keep = shared_from_this();
    started_ = false;
    document_->fireLoad();
    auto page = page_.lock();
    if (auto client = page ? page->client() : nullptr) client->pageDidFinishLoad();
    loadEnded();
}

// When the parent document is gone, nothing is told.
void Frame::loadEnded() {
    if (auto parent = parent_.lock()) parent->frameLoadEnded(key_);
}

}  // namespace web
