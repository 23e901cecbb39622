#include "platform/core/DateFormatter.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace core {
namespace {

constexpr std::array<std::string_view, 12> kMonthsShort{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 12> kMonthsLong{"January", "February", "March",     "April",
                                                       "May",     "June",     "July",      "August",
                                                       "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kWeekdaysShort{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> kWeekdaysLong{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                        "Thursday", "Friday", "Saturday"};

struct Token {
    char letter = 0;  // 0 for literal text
    int count = 0;
    std::string literal;
};

bool isPatternLetter(char c) {
    switch (c) {
        case 'y': case 'M': case 'd': case 'H': case 'm': case 's': case 'E': case 'z':
            return true;
        default:
            return false;
    }
}

bool isNumericField(const Token& token) {
    return token.letter != 0 && token.letter != 'E' && token.letter != 'z' && !(token.letter == 'M' && token.count >= 3);
}

std::vector<Token> tokenize(std::string_view pattern) {
    std::vector<Token> tokens;
    auto addLiteral = [&tokens](std::string_view text) {
        if (tokens.empty() || tokens.back().letter != 0) tokens.push_back(Token{});
        tokens.back().literal += text;
    };
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                addLiteral("'");
                i += 2;
                continue;
            }
            // Quoted text up to the closing quote; '' inside stands for one quote.
            ++i;
            std::string text;
            while (i < pattern.size()) {
                if (pattern[i] == '\'') {
                    if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                        text += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += pattern[i++];
            }
            addLiteral(text);
        } else if (isPatternLetter(c)) {
            std::size_t end = i;
            while (end < pattern.size() && pattern[end] == c) ++end;
            tokens.push_back(Token{c, static_cast<int>(end - i), {}});
            i = end;
        } else {
            addLiteral(pattern.substr(i, 1));
            ++i;
        }
    }
    return tokens;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    std::int64_t year;
    int month;
    int day;
};

Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return Civil{yoe + era * 400 + (m <= 2), m, d};
}

int daysInMonth(std::int64_t year, int month) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[static_cast<std::size_t>(month - 1)];
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::string padded(std::int64_t value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lower(text[i]) != lower(prefix[i])) return false;
    }
    return true;
}

// The index of the name the text starts with, consuming it.
template <std::size_t N>
std::optional<int> readName(std::string_view& text, const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i) {
        if (startsWithIgnoringCase(text, names[i])) {
            text.remove_prefix(names[i].size());
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> readDigits(std::string_view& text, std::size_t minimum, std::size_t maximum,
                                       std::size_t* read = nullptr) {
    std::size_t n = 0;
    while (n < text.size() && n < maximum && text[n] >= '0' && text[n] <= '9') ++n;
    if (n < minimum || n == 0) return std::nullopt;
    std::int64_t value = 0;
    for (std::size_t i = 0; i < n; ++i) value = value * 10 + (text[i] - '0');
    text.remove_prefix(n);
    if (read != nullptr) *read = n;
    return value;
}

// "GMT", "UTC" or "UT", each with an optional offset, or a bare "+0800": the offset in seconds.
std::optional<int> readZone(std::string_view& text) {
    bool named = false;
    for (std::string_view prefix : {"GMT", "UTC", "UT"}) {
        if (startsWithIgnoringCase(text, prefix)) {
            text.remove_prefix(prefix.size());
            named = true;
            break;
        }
    }
    if (text.empty() || (text[0] != '+' && text[0] != '-')) {
        if (named) return 0;
        return std::nullopt;
    }
    const int sign = text[0] == '+' ? 1 : -1;
    std::string_view rest = text.substr(1);
    std::size_t digits = 0;
    const auto first = readDigits(rest, 1, 4, &digits);
    if (!first || digits == 3) return std::nullopt;
    std::int64_t hours = *first;
    std::int64_t minutes = 0;
    if (digits == 4) {
        hours = *first / 100;
        minutes = *first % 100;
    } else if (!rest.empty() && rest[0] == ':') {
        rest.remove_prefix(1);
        const auto m = readDigits(rest, 2, 2);
        if (!m) return std::nullopt;
        minutes = *m;
    }
    if (hours > 18 || minutes > 59) return std::nullopt;
    text = rest;
    return sign * static_cast<int>(hours * 3600 + minutes * 60);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Literal text as it stands, except that blanks match one or more blanks ("Nov  6" in asctime dates).
bool readLiteral(std::string_view& text, std::string_view literal) {
    std::size_t i = 0;
    while (i < literal.size()) {
        if (isBlank(literal[i])) {
            if (text.empty() || !isBlank(text[0])) return false;
            while (i < literal.size() && isBlank(literal[i])) ++i;
            while (!text.empty() && isBlank(text[0])) text.remove_prefix(1);
            continue;
        }
        if (text.empty() || text[0] != literal[i]) return false;
        text.remove_prefix(1);
        ++i;
    }
    return true;
}

std::int64_t currentYear() {
    const auto seconds = static_cast<std::int64_t>(std::floor(Date::now().timeIntervalSince1970()));
    return civilFromDays(floorDiv(seconds, 86400)).year;
}

}  // namespace

std::string DateFormatter::stringFromDate(Date date) const {
    const auto utc = static_cast<std::int64_t>(std::floor(date.timeIntervalSince1970()));
    const int offset = timeZone_.secondsFromGMT(date);
    const std::int64_t wall = utc + offset;
    const std::int64_t days = floorDiv(wall, 86400);
    const std::int64_t secondOfDay = wall - days * 86400;
    const Civil civil = civilFromDays(days);
    const auto weekday = static_cast<std::size_t>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday

    std::string out;
    for (const Token& token : tokenize(dateFormat_)) {
        switch (token.letter) {
            case 0: out += token.literal; break;
            case 'y': out += token.count == 2 ? padded(((civil.year % 100) + 100) % 100, 2) : padded(civil.year, token.count); break;
            case 'M':
                if (token.count >= 4) out += kMonthsLong[static_cast<std::size_t>(civil.month - 1)];
                else if (token.count == 3) out += kMonthsShort[static_cast<std::size_t>(civil.month - 1)];
                else out += padded(civil.month, token.count);
                break;
            case 'd': out += padded(civil.day, token.count); break;
            case 'H': out += padded(secondOfDay / 3600, token.count); break;
            case 'm': out += padded(secondOfDay / 60 % 60, token.count); break;
            case 's': out += padded(secondOfDay % 60, token.count); break;
            case 'E': out += token.count >= 4 ? kWeekdaysLong[weekday] : kWeekdaysShort[weekday]; break;
            case 'z': out += TimeZone::gmtOffsetText(offset); break;
            default: break;
        }
    }
    return out;
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
    const std::vector<Token> tokens = tokenize(dateFormat_);
    std::int64_t year = 1970;
    std::int64_t month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::optional<int> zoneOffset;

    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.letter == 0) {
            if (!readLiteral(text, token.literal)) return std::nullopt;
            continue;
        }
        if (token.letter == 'E') {
            const auto found = token.count >= 4 ? readName(text, kWeekdaysLong) : readName(text, kWeekdaysShort);
            if (!found) return std::nullopt;
            continue;
        }
        if (token.letter == 'z') {
            zoneOffset = readZone(text);
            if (!zoneOffset) return std::nullopt;
            continue;
        }
        if (token.letter == 'M' && token.count >= 3) {
            const auto found = token.count >= 4 ? readName(text, kMonthsLong) : readName(text, kMonthsShort);
            if (!found) return std::nullopt;
            month = *found + 1;
            continue;
        }
        const bool abutting = i + 1 < tokens.size() && isNumericField(tokens[i + 1]);
        const auto width = static_cast<std::size_t>(token.count);
        std::size_t minimum = abutting ? width : 1;
        std::size_t maximum = abutting ? width : token.letter == 'y' ? 9 : std::max<std::size_t>(width, 2);
        std::size_t read = 0;
        const auto value = readDigits(text, minimum, maximum, &read);
        if (!value) return std::nullopt;
        switch (token.letter) {
            case 'y':
                year = *value;
                if (token.count <= 2 && read == 2) {
                    const std::int64_t start = currentYear() - 80;
                    year = start / 100 * 100 + *value;
                    if (year < start) year += 100;
                }
                break;
            case 'M': month = *value; break;
            case 'd': day = *value; break;
            case 'H': hour = *value; break;
            case 'm': minute = *value; break;
            case 's': second = *value; break;
            default: break;
        }
    }
    if (!text.empty()) return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, static_cast<int>(month)) || hour > 23 ||
        minute > 59 || second > 59) {
        return std::nullopt;
    }
    const std::int64_t wall = daysFromCivil(year, static_cast<int>(month), static_cast<int>(day)) * 86400 +
                              hour * 3600 + minute * 60 + second;
    const std::int64_t utc = zoneOffset ? wall - *zoneOffset : timeZone_.momentOfWallClock(wall);
    return Date::dateWithTimeIntervalSince1970(static_cast<double>(utc));
}

}  // namespace core
