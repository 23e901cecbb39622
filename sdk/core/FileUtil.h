#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/core/Value.h"

// Files directly in the app's Documents folder, by name. A name that is not a plain file name
// (a separator, "..", empty) names no file: it does not exist and nothing is written or deleted.
class FileUtil {
public:
    FileUtil() = delete;

    static std::optional<std::filesystem::path> getFilePath(std::string_view name);
    static bool fileISExist(std::string_view name);
    // Errors are ignored.
    static void deleteFile(std::string_view name);
    // A text as UTF-8, a list or object as JSON; anything else is not written (false). The file is
    // replaced atomically, so a failed write leaves the old one.
    static bool writeToFile(const core::Value& object, std::string_view name);
};
