/*
 * Converts a loose core::Value into typed results, passing the number and flag readings to the
 * platform's lenient readers and handling only strings and dates itself.
 */
#include "common/net/DataParseUtil.h"

#include "platform/core/DateFormatter.h"

std::optional<std::string> DataParseUtil::getDataAsString(const core::Value& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

// The platform's lenient reads already give 0 or false for null, lists and objects.
bool DataParseUtil::getDataAsBool(const core::Value& value) { return core::boolValue(value); }

std::int32_t DataParseUtil::getDataAsInt(const core::Value& value) { return core::intValue(value); }

std::int64_t DataParseUtil::getDataAsLong(const core::Value& value) { return core::longLongValue(value); }

// Read as a double, then narrowed to float.
float DataParseUtil::getDataAsFloat(const core::Value& value) { return static_cast<float>(core::doubleValue(value)); }

double DataParseUtil::getDataAsDouble(const core::Value& value) { return core::doubleValue(value); }

std::optional<core::Date> DataParseUtil::getDataAsDate(const core::Value& value) {
    if (value.is_string()) {
        // A formatter is built on each call with the fixed pattern; a string that doesn't match
        // gives nothing.
        return core::DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString(value.get_ref<const std::string&>());
    }
    if (value.is_number() || value.is_boolean()) {
        // Milliseconds become seconds: 1500 becomes 1.5 seconds after 1970.
        return core::Date::dateWithTimeIntervalSince1970(core::doubleValue(value) / 1000.0);
    }
    return std::nullopt;
}
