#include "platform/core/DateFormatter.h"

#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>

#include "platform/core/Settings.h"

namespace core {
namespace {

// Far beyond any date; keeps the length within ICU's 32-bit counts.
constexpr std::size_t kLongestText = 1 << 20;

}  // namespace

std::string DateFormatter::deviceLocale() {
    if (auto configured = Settings::shared().text("device.locale"); !configured.empty()) return configured;
    return icu::Locale::getDefault().getName();
}

DateFormatter::DateFormatter(std::string dateFormat, TimeZone timeZone)
    : dateFormat_(std::move(dateFormat)), timeZone_(std::move(timeZone)), locale_(deviceLocale()) {
    compile();
}

void DateFormatter::setDateFormat(std::string dateFormat) {
    dateFormat_ = std::move(dateFormat);
    compile();
}

void DateFormatter::setTimeZone(TimeZone timeZone) {
    timeZone_ = std::move(timeZone);
    compile();
}

void DateFormatter::setLocale(std::string locale) {
    locale_ = std::move(locale);
    compile();
}

// A new compiled pattern each time, never a change to the shared one: copies may be reading it.
void DateFormatter::compile() {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_shared<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(dateFormat_),
                                                          icu::Locale(locale_.c_str()), status);
    if (U_FAILURE(status)) {
        compiled_.reset();
        return;
    }
    format->setTimeZone(timeZone_.icuZone());
    format->setLenient(false);
    compiled_ = std::move(format);
}

std::string DateFormatter::stringFromDate(Date date) const {
    if (!compiled_) return {};
    icu::UnicodeString text;
    UErrorCode status = U_ZERO_ERROR;
    compiled_->format(date.timeIntervalSince1970() * 1000.0, text, nullptr, status);
    // ICU stops at a letter it doesn't know and keeps what it wrote before: none of it is the date asked for.
    if (U_FAILURE(status)) return {};
    std::string out;
    return text.toUTF8String(out);
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
    if (!compiled_) return std::nullopt;
    if (text.size() > kLongestText) return std::nullopt;
    const icu::UnicodeString input =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    icu::ParsePosition position(0);
    const UDate parsed = compiled_->parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    return Date::dateWithTimeIntervalSince1970(parsed / 1000.0);
}

}  // namespace core
