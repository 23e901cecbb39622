#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The folder "IPA" in Documents, where downloaded packages and their partial files live. Their
// names come from the catalogue server, so every path built from them passes through here before a
// folder is made or a byte written.
class IpaFolder {
public:
    static std::filesystem::path path();

    // The absolute path of `relative` ("IPA/<folder>/<file>", relative to Documents) when it starts
    // with "IPA", every further component is a plain name (not empty, ".", ".." and without a
    // separator or NUL) and, symbolic links followed, it still lies inside Documents/IPA; nothing
    // otherwise.
    static std::optional<std::filesystem::path> resolve(std::string_view relative);
    // `absolute` relative to Documents, when `resolve` would give it back; nothing otherwise.
    static std::optional<std::string> relativePath(const std::filesystem::path& absolute);
};
