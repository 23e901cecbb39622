/*
 * Looks up display texts in a table that is loaded once from the main bundle on first use, falling
 * back to the key.
 */
#include "platform/core/Localization.h"

#include "platform/core/Bundle.h"
#include "platform/core/Value.h"

namespace core {
namespace {

const Value& table() {
    static const Value loaded = Bundle::mainBundle().jsonObjectResource("Localizable.json");
    return loaded;
}

}  // namespace

std::string Localization::localizedString(std::string_view key) {
    return stringMember(table(), key).value_or(std::string(key));
}

}  // namespace core
