#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Date.h"
#include "platform/core/Value.h"

// Reads one value of any kind (usually an entry of a parsed JSON reply) as a text, a flag, a number
// or a date, never failing on a value of the wrong kind. A missing entry is read as null.
class DataParseUtil {
public:
    // The value when it is a text; nothing otherwise (a number gives nothing, not its digits).
    static std::optional<std::string> getDataAsString(const core::Value& value);
    // A number is true when not 0; a text when, after leading blanks, it begins with "Y", "y", "T",
    // "t" or a digit 1-9; anything else is false.
    static bool getDataAsBool(const core::Value& value);
    // Numbers as themselves (truncated), texts from their leading digits; anything else is 0.
    static std::int32_t getDataAsInt(const core::Value& value);
    static std::int64_t getDataAsLong(const core::Value& value);
    static float getDataAsFloat(const core::Value& value);
    static double getDataAsDouble(const core::Value& value);
    // A text in "yyyy-MM-dd HH:mm:ss", device time (nothing when it doesn't match); a number as
    // milliseconds since 1970 UTC; nothing for anything else.
    static std::optional<core::Date> getDataAsDate(const core::Value& value);
    // A date is already one.
    static std::optional<core::Date> getDataAsDate(core::Date date) { return date; }
};
