#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/net/NetworkQueue.h"

// Hears the overall download progress of a queue group (0 to 1).
class ASIGroupProgressDelegate {
public:
    virtual ~ASIGroupProgressDelegate() = default;
    virtual void setProgress(double fraction) = 0;
};

// The shared request provider: runs HTTP requests in named queue groups, each with its own limit of
// requests at once. "default" runs 5 at once, "cancelLast" 1 (a new request there cancels the ones
// already in it and then runs), and any other group, made on first use, 2. When a request of a group
// fails in transfer, the group's other requests are cancelled; a cancellation never sets that off.
// Main thread only.
class ASIDataProvider : public net::HttpRequestDelegate, public std::enable_shared_from_this<ASIDataProvider> {
public:
    static ASIDataProvider& sharedASIDataProvider();

    ASIDataProvider();

    // Queues the request in the group ("default" when none) and starts the group. A request without
    // a delegate gets the provider as one and keeps its callbacks; a request with a delegate keeps
    // it, and its callbacks are replaced by the provider's (which do nothing).
    void addASIRequest(const std::shared_ptr<net::HttpRequest>& request, const std::optional<std::string>& group);
    void addASIRequest(const std::shared_ptr<net::HttpRequest>& request);

    // Nothing happens for a group that does not exist.
    void cancelRequestGroup(const std::string& group);
    void suspendRequestGroup(const std::string& group);
    void resumeRequestGroup(const std::string& group);

    // Makes the group first when it is missing.
    void setMaxConcurrentOperationCount(int count, const std::string& group);
    // Makes the group first when it is missing (then with the queue's own limit of 4), and sets where
    // its download progress goes: with detail, the mean fraction received over the group's requests;
    // without, the share of its requests that have ended.
    void setShowDetailProgress(bool showDetail, const std::string& group,
                               std::weak_ptr<ASIGroupProgressDelegate> progressDelegate);

    // The group's queue, or nothing when the group does not exist.
    std::shared_ptr<net::NetworkQueue> queueForGroup(const std::string& group) const;

    // As the requests' delegate.
    void requestFinished(net::HttpRequest& request) override;
    void requestFailed(net::HttpRequest& request) override;
    void requestProgress(net::HttpRequest& request, double fraction) override;

private:
    struct Step {
        double fraction = 0;
        bool ended = false;
    };
    struct Progress {
        bool showDetail = false;
        std::weak_ptr<ASIGroupProgressDelegate> delegate;
        // Requests counted since the group last ran empty, with the fraction each has received.
        std::map<const net::HttpRequest*, Step> fractions;
    };

    std::shared_ptr<net::NetworkQueue> makeQueue(const std::string& group, int limit);
    // Counts one step of a request in its group's progress and reports the group's progress.
    void noteProgress(net::HttpRequest& request, double fraction, bool ended);

    std::map<std::string, std::shared_ptr<net::NetworkQueue>> _queueDict;
    std::map<std::string, Progress> progress_;
};
