#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

#include "platform/core/Date.h"
#include "platform/core/TimeZone.h"

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace core {

// Writes and reads dates with ICU's date patterns ("yyyy-MM-dd HH:mm:ss", "EEE, dd MMM yyyy HH:mm:ss z"),
// in the device's time zone and locale unless others are set. Day and month names ("EEEE", "MMM") come
// in the locale: 星期日 and 3月 in zh_CN, Sunday and Mar in en_US. The device's locale is the setting
// "device.locale", else the host's.
//
// Reading is strict: the whole text must match, out-of-range fields (month 13, 31 April, 24 o'clock)
// and a wall-clock time the zone skips (a spring-forward gap) read as nothing, and "dd", "mm" and "ss"
// want both digits. Blanks before the text are skipped and a blank of the pattern matches any run of
// blanks. An hour that repeats reads as its first occurrence. Two-digit years land within 80 years
// before and 20 after the present. A "z" field that names an offset ("GMT+8", "+0800") overrides the
// formatter's zone. Fields the pattern lacks default to 1970-01-01 00:00:00; a weekday is read but not
// checked. The zone is the one the formatter was given or set: the device's as it was then.
//
// Every ASCII letter is a pattern letter: text meant literally goes in single quotes ('' is a quote).
// A pattern with a letter ICU doesn't know ("yyyy-MM-ddTHH") writes the empty text and reads nothing.
//
// Copies share the compiled pattern, which is only read: a formatter may be used from several threads.
class DateFormatter {
public:
    DateFormatter() : DateFormatter(std::string()) {}
    explicit DateFormatter(std::string dateFormat, TimeZone timeZone = TimeZone::device());

    const std::string& dateFormat() const { return dateFormat_; }
    void setDateFormat(std::string dateFormat);
    const TimeZone& timeZone() const { return timeZone_; }
    void setTimeZone(TimeZone timeZone);
    // The device's locale identifier, which every new formatter starts with.
    static std::string deviceLocale();
    // A locale identifier: "zh_CN", "en_US".
    const std::string& locale() const { return locale_; }
    void setLocale(std::string locale);

    std::string stringFromDate(Date date) const;
    std::optional<Date> dateFromString(std::string_view text) const;

private:
    void compile();

    std::string dateFormat_;
    TimeZone timeZone_;
    std::string locale_;
    std::shared_ptr<const icu::SimpleDateFormat> compiled_;  // empty when ICU can't build it
};

}  // namespace core
