/*
 * Keeps one network queue per named group in a map, creating groups on demand, and routes each
 * added request into its group's queue. The provider sets itself, or callbacks that reach it
 * through a weak pointer, on each request, so finishes, failures and progress all arrive at
 * noteProgress. That method finds the first tracked group holding the request, updates a
 * per-request step map, and reports a mean to the group's progress delegate.
 */
#include "common/net/ASIDataProvider.h"

#include <algorithm>

namespace {

constexpr const char* kDefaultGroup = "default";
constexpr const char* kCancelLastGroup = "cancelLast";
constexpr int kGroupLimit = 2;

}  // namespace

ASIDataProvider& ASIDataProvider::sharedASIDataProvider() {
    // Owned by a shared_ptr so that weak_from_this works; it lives until the process ends.
    static const std::shared_ptr<ASIDataProvider> provider = std::make_shared<ASIDataProvider>();
    return *provider;
}

ASIDataProvider::ASIDataProvider() {
    makeQueue(kDefaultGroup, 5);
    makeQueue(kCancelLastGroup, 1);
}

std::shared_ptr<net::NetworkQueue> ASIDataProvider::makeQueue(const std::string& group, int limit) {
    auto queue = net::NetworkQueue::create();
    queue->setMaxConcurrentOperationCount(limit);
    _queueDict[group] = queue;
    return queue;
}

std::shared_ptr<net::NetworkQueue> ASIDataProvider::queueForGroup(const std::string& group) const {
    const auto found = _queueDict.find(group);
    return found == _queueDict.end() ? nullptr : found->second;
}

void ASIDataProvider::addASIRequest(const std::shared_ptr<net::HttpRequest>& request) {
    addASIRequest(request, std::nullopt);
}

void ASIDataProvider::addASIRequest(const std::shared_ptr<net::HttpRequest>& request,
                                    const std::optional<std::string>& group) {
    if (!request) return;
    const std::string name = group.value_or(kDefaultGroup);
    if (request->delegate().lock()) {
        // weak_from_this is empty unless the provider is owned by a shared_ptr, as the shared one
        // is; then both callbacks do nothing.
        std::weak_ptr<ASIDataProvider> weak = weak_from_this();
        request->setCompletionBlock([weak](net::HttpRequest& r) {
            if (auto provider = weak.lock()) provider->requestFinished(r);
        });
        request->setFailedBlock([weak](net::HttpRequest& r, const core::Error&) {
            if (auto provider = weak.lock()) provider->requestFailed(r);
        });
    } else {
        request->setDelegate(weak_from_this());
    }
    auto queue = queueForGroup(name);
    if (!queue) queue = makeQueue(name, kGroupLimit);
    // Cancels before adding, so the new request is the only one left in the group.
    if (name == kCancelLastGroup) queue->cancelAllOperations();
    queue->addOperation(request);
    queue->go();
}

void ASIDataProvider::cancelRequestGroup(const std::string& group) {
    if (auto queue = queueForGroup(group)) queue->cancelAllOperations();
}

void ASIDataProvider::suspendRequestGroup(const std::string& group) {
    if (auto queue = queueForGroup(group)) queue->setSuspended(true);
}

void ASIDataProvider::resumeRequestGroup(const std::string& group) {
    if (auto queue = queueForGroup(group)) queue->setSuspended(false);
}

void ASIDataProvider::setMaxConcurrentOperationCount(int count, const std::string& group) {
    auto queue = queueForGroup(group);
    if (!queue) queue = makeQueue(group, kGroupLimit);
    queue->setMaxConcurrentOperationCount(count);
}

void ASIDataProvider::setShowDetailProgress(bool showDetail, const std::string& group,
                                            std::weak_ptr<ASIGroupProgressDelegate> progressDelegate) {
    // Creates the queue here too, so that a later add goes to a queue with this limit rather than
    // kGroupLimit.
    if (!queueForGroup(group)) makeQueue(group, net::NetworkQueue::kDefaultMaxConcurrent);
    Progress& progress = progress_[group];
    progress.showDetail = showDetail;
    progress.delegate = std::move(progressDelegate);
}

void ASIDataProvider::requestFinished(net::HttpRequest& request) { noteProgress(request, 1.0, true); }

void ASIDataProvider::requestFailed(net::HttpRequest& request) { noteProgress(request, 1.0, true); }

void ASIDataProvider::requestProgress(net::HttpRequest& request, double fraction) {
    noteProgress(request, fraction, false);
}

void ASIDataProvider::noteProgress(net::HttpRequest& request, double fraction, bool ended) {
    if (progress_.empty()) return;
    // Groups are visited in name order and the method returns after the first one that holds the
    // request, so a request counts in one group at most.
    for (auto& [group, progress] : progress_) {
        const auto queue = queueForGroup(group);
        if (!queue) continue;
        const auto operations = queue->operations();
        const bool inGroup = std::any_of(operations.begin(), operations.end(),
                                         [&](const auto& r) { return r.get() == &request; });
        // Still counted when already tracked, so a request that has left the queue can still
        // report its end.
        if (!inGroup && !progress.fractions.contains(&request)) continue;
        // Every request still in the group counts, at what it has received so far.
        for (const auto& r : operations) progress.fractions.try_emplace(r.get(), Step{});
        Step& step = progress.fractions[&request];
        step.fraction = ended ? 1.0 : fraction;
        step.ended = step.ended || ended;
        // Without detail only whole requests count, so only their ends move the group.
        if (!progress.showDetail && !ended) return;
        double sum = 0;
        std::size_t done = 0;
        for (const auto& [r, s] : progress.fractions) {
            sum += s.fraction;
            if (s.ended) ++done;
        }
        const double total = static_cast<double>(progress.fractions.size());
        // For example, three requests at 0.5, 1.0 (ended) and 0: with detail the group reports 1.5
        // / 3 = 0.5; without detail it reports 1 ended of 3, about 0.33.
        const double overall = progress.showDetail ? sum / total : static_cast<double>(done) / total;
        // The group has ended everything it was given (this request leaves it right after): start over.
        if (ended && operations.size() <= 1) progress.fractions.clear();
        if (auto delegate = progress.delegate.lock()) delegate->setProgress(overall);
        return;
    }
}
