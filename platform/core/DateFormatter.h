#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Date.h"
#include "platform/core/TimeZone.h"

namespace core {

// Writes and reads dates with the platform's date patterns, English names (the only locale the app
// formats in), in the device's time zone unless another is set.
//
// Pattern letters: y (yyyy: four digits at least, yy: the last two, y: the year as it is), M and MM
// (month number), MMM and MMMM (Jan, January), d and dd, H and HH (0-23), m and mm, s and ss, EEE and
// EEEE (Mon, Monday), z (the zone: "GMT", "GMT+8", "GMT-5:30"). Text in single quotes is literal ('' is
// a quote); every other character, other ASCII letters included, stands for itself.
//
// Reading requires the whole text to match; a blank of the pattern matches one or more blanks. A numeric field followed directly by another numeric field
// ("yyyyMM") takes exactly as many digits as its letters; else up to two digits (years: any number).
// Two-digit years land within 80 years before and 20 after the present. A "z" field that names a zone
// overrides the formatter's zone. Fields the pattern lacks default to 1970-01-01 00:00:00; the weekday
// is read but not checked. Out-of-range fields (month 13, 31 April, 24 o'clock) read as nothing.
class DateFormatter {
public:
    DateFormatter() = default;
    explicit DateFormatter(std::string dateFormat, TimeZone timeZone = TimeZone::device())
        : dateFormat_(std::move(dateFormat)), timeZone_(std::move(timeZone)) {}

    const std::string& dateFormat() const { return dateFormat_; }
    void setDateFormat(std::string dateFormat) { dateFormat_ = std::move(dateFormat); }
    const TimeZone& timeZone() const { return timeZone_; }
    void setTimeZone(TimeZone timeZone) { timeZone_ = std::move(timeZone); }

    std::string stringFromDate(Date date) const;
    std::optional<Date> dateFromString(std::string_view text) const;

private:
    std::string dateFormat_;
    TimeZone timeZone_ = TimeZone::device();
};

}  // namespace core
