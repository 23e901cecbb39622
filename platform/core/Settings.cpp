#include "platform/core/Settings.h"

#include "platform/core/Bundle.h"
#include "platform/core/Sandbox.h"

namespace core {
namespace {

Value load() {
    const auto path = Bundle::mainBundle().pathForResource("settings.json");
    const auto bytes = path ? Sandbox::read(*path) : std::nullopt;
    auto root = bytes ? parseJson(*bytes) : std::nullopt;
    return root && root->is_object() ? std::move(*root) : Value::object();
}

}  // namespace

const Settings& Settings::shared() {
    static const Settings settings(load());
    return settings;
}

const Value& Settings::value(std::string_view path) const {
    static const Value null;
    const Value* node = &root_;
    while (!path.empty()) {
        const auto dot = path.find('.');
        node = member(*node, path.substr(0, dot));
        if (node == nullptr) return null;
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
    return *node;
}

std::string Settings::text(std::string_view path) const {
    const Value& v = value(path);
    return v.is_string() ? v.get<std::string>() : std::string();
}

}  // namespace core
