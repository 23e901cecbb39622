/*
 * Keeps the start settings and every event in order, and writes one log line per event to the sink
 * or to standard error.
 */
#include "platform/vendor/AnalyticsClient.h"

#include <iostream>

namespace vendor {

AnalyticsClient& AnalyticsClient::shared() {
    static AnalyticsClient client;
    return client;
}

// A later start overwrites all three values; a missing channel clears the earlier one.
void AnalyticsClient::startWithAppkey(const std::string& appKey, int reportPolicy,
                                      const std::optional<std::string>& channelId) {
    appKey_ = appKey;
    reportPolicy_ = reportPolicy;
    channelId_ = channelId;
}

void AnalyticsClient::event(const std::string& eventId) {
    events_.push_back(eventId);
    const std::string line = "analytics: event " + eventId;
    if (sink_) {
        sink_(line);
    } else {
        std::cerr << line << '\n';
    }
}

}  // namespace vendor
