/*
 * Confines paths built from catalogue names to Documents/IPA. resolve builds a path one component
 * at a time through Sandbox::fileIn, then checks, with links followed, that it still lies below
 * the folder. relativePath produces the stored Documents-relative text, and keeps it only when
 * resolve takes it back.
 */
#include "services/catalogue/IpaFolder.h"

#include <system_error>

#include "platform/core/Sandbox.h"
#include "platform/core/Text.h"
#include "services/catalogue/AppBriefInfo.h"

namespace {

constexpr std::string_view kFolderName = AppBriefInfo::kPackagesFolder;

// Example with folder /D/IPA: /D/IPA/a/b.ipa gives a/b.ipa and is inside. /D/IPA gives "." and
// /D/X gives "../X", and both are outside. An empty result or any filesystem error also counts as
// outside.
bool liesInside(const std::filesystem::path& candidate, const std::filesystem::path& folder) {
    std::error_code ec;
    const auto realFolder = std::filesystem::weakly_canonical(folder, ec);
    if (ec) return false;
    const auto realCandidate = std::filesystem::weakly_canonical(candidate, ec);
    if (ec) return false;
    const auto inside = realCandidate.lexically_relative(realFolder);
    return !inside.empty() && *inside.begin() != ".." && *inside.begin() != ".";
}

}  // namespace

std::filesystem::path IpaFolder::path() { return core::Sandbox::documents() / kFolderName; }

std::optional<std::filesystem::path> IpaFolder::resolve(std::string_view relative) {
    const auto components = core::split(relative, '/');
    if (components.size() < 2 || components.front() != kFolderName) return std::nullopt;
    std::filesystem::path resolved = path();
    for (std::size_t i = 1; i < components.size(); ++i) {
        auto next = core::Sandbox::fileIn(resolved, components[i]);
        if (!next) return std::nullopt;
        resolved = std::move(*next);
    }
    if (!liesInside(resolved, path())) return std::nullopt;
    return resolved;
}

std::optional<std::string> IpaFolder::relativePath(const std::filesystem::path& absolute) {
    const auto relative = absolute.lexically_relative(core::Sandbox::documents());
    if (relative.empty() || relative.is_absolute()) return std::nullopt;
    std::string text = relative.generic_string();
    if (!resolve(text)) return std::nullopt;
    return text;
}
