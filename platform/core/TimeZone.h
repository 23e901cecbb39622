#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Date.h"

namespace core {

// A time zone: the device's (the C library's local time, set by TZ and read again by tzset()), a fixed
// offset from GMT, or a zone of the system's zone database ("Asia/Shanghai"), read from its file; past
// the file's last transition its last offset holds.
class TimeZone {
public:
    static TimeZone device();
    static TimeZone gmt() { return fixed(0); }
    // Seconds east of GMT.
    static TimeZone fixed(int secondsFromGMT);
    // "GMT" or "UTC", optionally with an offset ("GMT+8", "GMT-05:30", "UTC+0800"), or a zone database
    // name; nothing for an unknown name.
    static std::optional<TimeZone> named(std::string_view name);

    // The offset from GMT in this zone at `moment`, in seconds east.
    int secondsFromGMT(Date moment) const;
    // The moment whose wall-clock reading in this zone is `wallSeconds` (those fields counted as if
    // they were UTC). In a gap or an overlap of a clock change one of the nearby moments is chosen.
    std::int64_t momentOfWallClock(std::int64_t wallSeconds) const;

    // The offset as the date formats write it: "GMT", "GMT+8", "GMT-5:30".
    static std::string gmtOffsetText(int secondsFromGMT);

    struct Rules;

private:
    enum class Kind { device, fixed, database };
    TimeZone(Kind kind, int offset, std::shared_ptr<const Rules> rules)
        : kind_(kind), offset_(offset), rules_(std::move(rules)) {}
    int offsetAt(std::int64_t utcSeconds) const;

    Kind kind_;
    int offset_;
    std::shared_ptr<const Rules> rules_;
};

}  // namespace core
