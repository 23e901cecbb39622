#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include <unicode/uversion.h>

#include "platform/core/Date.h"

U_NAMESPACE_BEGIN
class TimeZone;
U_NAMESPACE_END

namespace core {

// A time zone of ICU's zone data: the device's, a fixed offset from GMT, or a named zone
// ("Asia/Shanghai"). A value; copies share the same immutable rules.
class TimeZone {
public:
    // The host's zone as it is when called: TZ (a zone name, or a POSIX rule whose standard offset is
    // taken), else the system's /etc/localtime.
    static TimeZone device();
    static TimeZone gmt() { return fixed(0); }
    // Seconds east of GMT, at most a day either way (larger values are clamped).
    static TimeZone fixed(int secondsFromGMT);
    // A zone name ICU knows ("Europe/Berlin", "UTC"), or "GMT" or "UTC" with an offset ("GMT+8",
    // "GMT-05:30", "UTC+0800"). Nothing for any other text: unknown names, folders of zones ("Asia"),
    // paths, empty text.
    static std::optional<TimeZone> named(std::string_view name);

    // The offset from GMT in this zone at `moment`, in seconds east.
    int secondsFromGMT(Date moment) const;

private:
    friend class DateFormatter;
    explicit TimeZone(std::shared_ptr<const icu::TimeZone> zone) : zone_(std::move(zone)) {}
    const icu::TimeZone& icuZone() const { return *zone_; }

    std::shared_ptr<const icu::TimeZone> zone_;
};

}  // namespace core
