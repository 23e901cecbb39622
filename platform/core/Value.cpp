/*
 * Reads JSON text into Value behind a nesting check, and reads values and texts leniently as
 * integers, reals and flags. Integer reads share readInteger, which clamps to the target type, and
 * integerOf, which maps each kind of Value onto it; doubleValue and boolValue follow the same
 * kinds with their own rules. description prints a value as text, and member looks up an object's
 * key without adding it.
 */
#include "platform/core/Value.h"

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>

namespace core {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view skipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    return text.substr(i);
}

// Reads an optional sign and the following digits, clamping to [lo, hi].
template <typename Int>
Int readInteger(std::string_view text) {
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Accumulate as a negative number so that the minimum value is representable.
    constexpr Int lo = std::numeric_limits<Int>::min();
    constexpr Int hi = std::numeric_limits<Int>::max();
    Int acc = 0;
    bool overflow = false;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        const Int digit = c - '0';
        if (!overflow) {
            // With acc negative, the check compares against (lo + digit) / 10 instead of
            // multiplying: for int32, acc -214748364 with digit 8 gives -2147483648, while digit 9
            // flags overflow, since (lo + 9) / 10 truncates to -214748363.
            if (acc < (lo + digit) / 10) {
                overflow = true;
            } else {
                acc = acc * 10 - digit;
            }
        }
    }
    if (overflow) return negative ? lo : hi;
    if (negative) return acc;
    // Without a minus sign the negated sum is returned, and "2147483648" for int32 reaches lo, so
    // it clamps to hi.
    return acc == lo ? hi : -acc;
}

template <typename Int>
Int integerOf(const Value& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            // Unsigned integers above the target's maximum clamp to it; they are never negative,
            // so no lower check is needed.
            return u > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()) ? std::numeric_limits<Int>::max()
                                                                                 : static_cast<Int>(u);
        }
        const auto i = value.get<std::int64_t>();
        if (i > std::numeric_limits<Int>::max()) return std::numeric_limits<Int>::max();
        if (i < std::numeric_limits<Int>::min()) return std::numeric_limits<Int>::min();
        return static_cast<Int>(i);
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::isnan(d)) return 0;
        // Reals at or beyond either limit clamp, and others truncate toward zero, so 2.9 reads as
        // 2 and -2.9 as -2.
        if (d >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
        if (d <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
        return static_cast<Int>(d);
    }
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_string()) return readInteger<Int>(value.get_ref<const std::string&>());
    return 0;
}

// True when no list or object in the text opens deeper than the limit. Outside strings every "[" or
// "{" opens one, so for any text the parser would accept this counts exactly what it would build.
bool nestsWithinLimit(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // A backslash escapes exactly the next character, so an escaped quote does not end the
            // string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

}  // namespace

std::optional<Value> parseJson(std::string_view text) {
    if (!nestsWithinLimit(text)) return std::nullopt;
    // With exceptions off, text that fails to parse comes back as a discarded value instead of
    // throwing.
    Value value = Value::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::optional<Value> parseJson(std::span<const std::uint8_t> bytes) {
    return parseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::int32_t intFromText(std::string_view text) { return readInteger<std::int32_t>(text); }
std::int64_t longLongFromText(std::string_view text) { return readInteger<std::int64_t>(text); }

double doubleFromText(std::string_view text) {
    // Copied into a std::string because strtod needs a terminated C string.
    const std::string s(skipBlanks(text));
    // strtod follows the C locale's decimal point, which is "." as the program never changes it.
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    // Text after the number is ignored, so " 2.5kg" reads as 2.5.
    return end == s.c_str() ? 0.0 : d;
}

bool boolFromText(std::string_view text) {
    text = skipBlanks(text);
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    while (!text.empty() && text[0] == '0') text.remove_prefix(1);
    if (text.empty()) return false;
    const char c = text[0];
    // Examples: "00y" and "-7" read true, while "0", "-0" and "0.5" read false, because after the
    // zeros there is nothing or a point.
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::int32_t intValue(const Value& value) { return integerOf<std::int32_t>(value); }
std::int64_t longLongValue(const Value& value) { return integerOf<std::int64_t>(value); }

double doubleValue(const Value& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_string()) return doubleFromText(std::string_view(value.get_ref<const std::string&>()));
    return 0.0;
}

bool boolValue(const Value& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return value.get<std::int64_t>() != 0;
    if (value.is_number_float()) return value.get<double>() != 0.0;
    if (value.is_string()) return boolFromText(std::string_view(value.get_ref<const std::string&>()));
    return false;
}

std::string description(const Value& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
    if (value.is_null()) return "<null>";
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Integral reals below 1e15 in magnitude print without a fraction, so 3.0 gives "3";
        // others print with 15 significant digits in the classic locale, so the point is always
        // "." and 0.1 gives "0.1".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
            return std::to_string(static_cast<long long>(d));
        }
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out.precision(15);
        out << d;
        return out.str();
    }
    // Texts inside lists and objects may hold any bytes (reply headers do): never throw over them.
    return value.dump(-1, ' ', false, Value::error_handler_t::replace);
}

const Value* member(const Value& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    // The pointer refers into `object` and lives only as long as it does.
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> stringMember(const Value& object, std::string_view key) {
    const Value* v = member(object, key);
    if (v == nullptr || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

}  // namespace core
