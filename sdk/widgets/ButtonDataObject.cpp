/*
 * Reads one card object into a ButtonDataObject, each missing or null member leaving its default,
 * and judges whether the amount can be named as a whole number.
 */
#include "sdk/widgets/ButtonDataObject.h"

#include <cmath>
#include <limits>

namespace {

// A string member is taken as is; any other non-null value, such as a number, is turned into text
// by core::description.
std::string textOf(const core::Value& card, const char* key) {
    const core::Value* value = core::member(card, key);
    if (!value || value->is_null()) return {};
    return value->is_string() ? value->get<std::string>() : core::description(*value);
}

float floatOf(const core::Value& card, const char* key) {
    const core::Value* value = core::member(card, key);
    return value ? static_cast<float>(core::doubleValue(*value)) : 0.0f;
}

}  // namespace

ButtonDataObject ButtonDataObject::initWithDictionary(const core::Value& card) {
    ButtonDataObject object;
    if (const core::Value* id = core::member(card, "ID")) object.tag = core::intValue(*id);
    object.price = floatOf(card, "PRICE");
    object.money = floatOf(card, "MONEY");
    object.nssCurrencyName = textOf(card, "CURRENCY_NAME");
    object.cardName = textOf(card, "CARD_NAME");
    object.platId = textOf(card, "PLATMENT_ID");
    return object;
}

bool ButtonDataObject::hasShowableMoney() const {
    // Compared in double, where both ends of the int range are exact.
    const double whole = std::trunc(static_cast<double>(money));
    // For example 1e10 or NaN gives false, while 99.5 gives true because its whole part 99 fits.
    return std::isfinite(whole) && whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max();
}

int ButtonDataObject::wholeMoney() const { return static_cast<int>(money); }
