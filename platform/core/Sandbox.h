#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Bytes.h"

namespace core {

// The app's own folders, all under one root: $VORNDAL_HOME, or ~/.local/share/vorndal.
// Documents, Library/Caches, Library/Preferences and tmp are created on first use. The first use of
// the root also removes the temporary files of atomic writes that were killed before they finished
// (those older than a minute, so that another process's write in progress is left alone).
class Sandbox {
public:
    static std::filesystem::path root();
    static std::filesystem::path documents();
    static std::filesystem::path caches();
    static std::filesystem::path preferences();
    static std::filesystem::path tmp();

    // `folder`/`name` when `name` is a plain file name (not empty, not "." or "..", no separator, no
    // NUL); nothing otherwise, so that a name from outside can never leave its folder.
    static std::optional<std::filesystem::path> fileIn(const std::filesystem::path& folder, std::string_view name);

    // Writes the whole file atomically: a temporary file beside it ("<name>.tmp-" and six letters or
    // digits), flushed, then renamed over it.
    static bool writeAtomically(const std::filesystem::path& file, const Bytes& contents);
    // Keeps whatever is at `file` (a damaged file, or a folder where a file belongs) beside it as
    // "<name>.damaged", replacing an older one, so that a new file can take its place without losing
    // it. True when nothing is left at `file`, as when there was nothing to begin with.
    static bool moveAside(const std::filesystem::path& file);
    // Removes everything inside `folder` and leaves the folder. A link is removed as a link: nothing
    // it points to is touched, and a folder that is itself a link is left alone. An item that can't
    // be removed is skipped. Touches only the file system, so it may run on any thread.
    static void removeContents(const std::filesystem::path& folder);
    // The whole file, or nothing when it can't be read: missing, no regular file, a name the system
    // refuses, a read error. Never throws.
    static std::optional<Bytes> read(const std::filesystem::path& file);
};

}  // namespace core
