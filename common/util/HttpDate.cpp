#include "common/util/HttpDate.h"

#include <array>
#include <mutex>

#include "platform/core/DateFormatter.h"
#include "platform/core/TimeZone.h"

std::optional<core::Date> HttpDate::dateFromHttpDateString(std::string_view text) {
    static constexpr std::array<const char*, 3> kFormats = {
        "EEE, dd MMM yyyy HH:mm:ss z",
        "EEE MMM d HH:mm:ss yyyy",
        "EEEE, dd-MMM-yy HH:mm:ss z",
    };
    // Made on first need and kept; the lock keeps their creation and use to one caller at a time.
    static std::mutex lock;
    static std::array<std::optional<core::DateFormatter>, 3> formatters;

    const std::lock_guard guard(lock);
    for (std::size_t i = 0; i < kFormats.size(); ++i) {
        if (!formatters[i]) {
            formatters[i].emplace(kFormats[i], core::TimeZone::gmt());
            formatters[i]->setLocale("en_US");  // HTTP names days and months in English
        }
        if (auto date = formatters[i]->dateFromString(text)) return date;
    }
    return std::nullopt;
}

core::Date HttpDate::GMTNow() {
    const core::Date now = core::Date::now();
    return core::Date::dateWithTimeIntervalSince1970(now.timeIntervalSince1970() +
                                                     core::TimeZone::device().secondsFromGMT(now));
}
