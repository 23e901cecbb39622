/*
 * Converts between the platform JSON value and JSON text. For writing, the whole tree is checked
 * first, so dump can fail only on text that is not UTF-8, and that failure is caught. For reading,
 * the data is parsed, then a top level that is neither a list nor an object is refused unless
 * kAllowFragments is set. The one-argument forms and both FO forms pass to the two-argument
 * reader.
 */
#include "common/util/Json.h"

#include <cmath>

namespace {

// Recurses into lists and objects, where iterating an object visits its values. Floats that are
// not finite are refused because JSON can't write them. Any other kind falls to default and is
// refused.
bool writable(const core::Value& value) {
    switch (value.type()) {
        case core::Value::value_t::null:
        case core::Value::value_t::boolean:
        case core::Value::value_t::string:
        case core::Value::value_t::number_integer:
        case core::Value::value_t::number_unsigned:
            return true;
        case core::Value::value_t::number_float:
            return std::isfinite(value.get<double>());
        case core::Value::value_t::array:
        case core::Value::value_t::object:
            for (const core::Value& element : value) {
                if (!writable(element)) return false;
            }
            return true;
        default:
            return false;
    }
}

}  // namespace

std::optional<std::string> Json::stringFromJson(const core::Value& object) {
    if (!object.is_array() && !object.is_object()) return std::nullopt;
    if (!writable(object)) return std::nullopt;
    try {
        // An indent of -1 gives compact output, and strict makes text that is not UTF-8 throw
        // rather than be replaced.
        return object.dump(-1, ' ', false, core::Value::error_handler_t::strict);
    } catch (const core::Value::exception&) {
        return std::nullopt;  // a text that is not UTF-8
    }
}

std::optional<core::Value> Json::toJSONObject(std::span<const std::uint8_t> data, unsigned options) {
    auto value = core::parseJson(data);
    // A parse failure stays nothing. For example, the data "42" gives nothing with options 0 and
    // the number 42 with kAllowFragments.
    if (value && (options & kAllowFragments) == 0 && !value->is_array() && !value->is_object()) return std::nullopt;
    return value;
}

std::optional<core::Value> Json::toJSONObject(std::span<const std::uint8_t> data) { return toJSONObject(data, 0); }

std::optional<core::Value> Json::toJSONObjectFO(std::span<const std::uint8_t> data) { return toJSONObject(data, 0); }

std::optional<core::Value> Json::toJSONObjectFO(std::span<const std::uint8_t> data, unsigned options) {
    return toJSONObject(data, options);
}
