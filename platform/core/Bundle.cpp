/*
 * Finds the resource folder once, from $VORNDAL_RESOURCES when it is set and not empty, else from
 * the build-time folder, then loads Info.json from it as the information dictionary. mainBundle
 * builds the one instance on its first call. Resource names are resolved only inside that folder,
 * and lookups in the dictionary answer empty text when a key or type is missing.
 */
#include "platform/core/Bundle.h"

#include <cstdlib>

#include "platform/core/Sandbox.h"

namespace core {
namespace fs = std::filesystem;

Bundle& Bundle::mainBundle() {
    static Bundle bundle;
    return bundle;
}

Bundle::Bundle() {
    const char* env = std::getenv("VORNDAL_RESOURCES");
    // An empty variable counts as unset.
    resourcePath_ = (env != nullptr && *env != '\0') ? fs::path(env) : fs::path(VORNDAL_RESOURCES_DIR);
    // Needs resourcePath_ set on the line above, since the lookup goes through it.
    info_ = jsonObjectResource("Info.json");
}

std::optional<fs::path> Bundle::pathForResource(std::string_view relativeName) const {
    const fs::path relative{std::string(relativeName)};
    // Absolute names and any ".." part are refused, even "a/../Info.json", which would stay inside
    // the folder.
    if (relative.empty() || relative.is_absolute()) return std::nullopt;
    for (const auto& part : relative) {
        if (part == "..") return std::nullopt;
    }
    fs::path full = resourcePath_ / relative;
    std::error_code ec;
    // The error_code form turns a filesystem error into nothing instead of an exception.
    if (!fs::exists(full, ec)) return std::nullopt;
    return full;
}

Value Bundle::jsonObjectResource(std::string_view relativeName) const {
    const auto path = pathForResource(relativeName);
    const auto bytes = path ? Sandbox::read(*path) : std::nullopt;
    auto parsed = bytes ? parseJson(*bytes) : std::nullopt;
    // A missing or unreadable file, bad JSON and JSON that is not an object all give the empty
    // object.
    return parsed && parsed->is_object() ? std::move(*parsed) : Value::object();
}

std::string Bundle::objectForInfoDictionaryKey(std::string_view key) const {
    return stringMember(info_, key).value_or("");
}

std::string Bundle::primaryIconName() const {
    const auto* icons = member(info_, "CFBundleIcons");
    const auto* primary = icons ? member(*icons, "CFBundlePrimaryIcon") : nullptr;
    const auto* files = primary ? member(*primary, "CFBundleIconFiles") : nullptr;
    // Only the first icon file is used, and only when it is text.
    if (!files || !files->is_array() || files->empty() || !files->front().is_string()) return {};
    return files->front().get<std::string>();
}

}  // namespace core
