#include "platform/core/TimeZone.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include <unicode/simpletz.h>
#include <unicode/timezone.h>

namespace core {
namespace {

constexpr int kSecondsPerDay = 86400;

// What ICU gives for a name it doesn't know.
bool isUnknown(const icu::TimeZone& zone) {
    icu::UnicodeString id;
    icu::UnicodeString unknown;
    return zone.getID(id) == icu::TimeZone::getUnknown().getID(unknown);
}

}  // namespace

TimeZone TimeZone::device() {
    // ICU's host detection reads TZ and keeps what it found in one static buffer: one caller at a time.
    static std::mutex detecting;
    const std::lock_guard lock(detecting);
    return TimeZone(std::shared_ptr<const icu::TimeZone>(icu::TimeZone::detectHostTimeZone()));
}

TimeZone TimeZone::fixed(int secondsFromGMT) {
    const int seconds = std::clamp(secondsFromGMT, -kSecondsPerDay, kSecondsPerDay);
    const int magnitude = std::abs(seconds);
    // An id ICU does not know, so that the formats write the offset ("GMT+8") rather than a zone's name.
    char id[32];
    std::snprintf(id, sizeof id, "GMT%c%02d:%02d:%02d", seconds < 0 ? '-' : '+', magnitude / 3600,
                  magnitude / 60 % 60, magnitude % 60);
    return TimeZone(std::make_shared<const icu::SimpleTimeZone>(seconds * 1000, icu::UnicodeString(id, -1, US_INV)));
}

std::optional<TimeZone> TimeZone::named(std::string_view name) {
    std::string id(name);
    // ICU reads offsets only after "GMT"; "UTC+8" means the same.
    if (id.size() > 3 && id.compare(0, 3, "UTC") == 0 && (id[3] == '+' || id[3] == '-')) id.replace(0, 3, "GMT");
    std::shared_ptr<const icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
    if (!zone || isUnknown(*zone)) return std::nullopt;
    return TimeZone(std::move(zone));
}

int TimeZone::secondsFromGMT(Date moment) const {
    std::int32_t raw = 0;
    std::int32_t daylight = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone_->getOffset(moment.timeIntervalSince1970() * 1000.0, false, raw, daylight, status);
    if (U_FAILURE(status)) return 0;
    return (raw + daylight) / 1000;
}

}  // namespace core
