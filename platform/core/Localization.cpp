#include "platform/core/Localization.h"

#include "platform/core/Bundle.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Value.h"

namespace core {
namespace {

const Value& table() {
    static const Value loaded = [] {
        const auto path = Bundle::mainBundle().pathForResource("Localizable.json");
        const auto bytes = path ? Sandbox::read(*path) : std::nullopt;
        if (!bytes) return Value::object();
        Value parsed = Value::parse(bytes->begin(), bytes->end(), nullptr, false);
        return parsed.is_object() ? parsed : Value::object();
    }();
    return loaded;
}

}  // namespace

std::string Localization::localizedString(std::string_view key) {
    return stringMember(table(), key).value_or(std::string(key));
}

}  // namespace core
