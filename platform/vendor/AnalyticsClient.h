#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vendor {

// The app-analytics client, one per process. Events stay in memory and each one is written as one
// line to the log sink (standard error unless replaced); nothing is sent anywhere.
class AnalyticsClient {
public:
    using LogSink = std::function<void(const std::string& line)>;

    static AnalyticsClient& shared();

    void startWithAppkey(const std::string& appKey, int reportPolicy, const std::optional<std::string>& channelId);
    void setAppVersion(const std::string& version) { appVersion_ = version; }
    void setCrashReportEnabled(bool enabled) { crashReportEnabled_ = enabled; }
    // Records the event (also before start, as the real client queues them).
    void event(const std::string& eventId);

    void setLogSink(LogSink sink) { sink_ = std::move(sink); }

    bool isStarted() const { return appKey_.has_value(); }
    const std::optional<std::string>& appKey() const { return appKey_; }
    int reportPolicy() const { return reportPolicy_; }
    const std::optional<std::string>& channelId() const { return channelId_; }
    const std::string& appVersion() const { return appVersion_; }
    bool crashReportEnabled() const { return crashReportEnabled_; }
    const std::vector<std::string>& events() const { return events_; }

private:
    std::optional<std::string> appKey_;
    int reportPolicy_ = 0;
    std::optional<std::string> channelId_;
    std::string appVersion_;
    bool crashReportEnabled_ = true;
    std::vector<std::string> events_;
    LogSink sink_;
};

}  // namespace vendor
