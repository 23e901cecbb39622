/*
 * Turns a name into a file in the Documents folder through Sandbox::fileIn, then checks, removes
 * or atomically writes that file. Every method resolves the path first and stops as soon as the
 * name gives none.
 */
#include "sdk/core/FileUtil.h"

#include <system_error>

#include "platform/core/Sandbox.h"

std::optional<std::filesystem::path> FileUtil::getFilePath(std::string_view name) {
    return core::Sandbox::fileIn(core::Sandbox::documents(), name);
}

bool FileUtil::fileISExist(std::string_view name) {
    const auto path = getFilePath(name);
    std::error_code ec;
    // The error_code overload does not throw; a path whose existence cannot be determined reads as
    // not existing.
    return path && std::filesystem::exists(*path, ec);
}

void FileUtil::deleteFile(std::string_view name) {
    const auto path = getFilePath(name);
    std::error_code ec;
    if (path) std::filesystem::remove(*path, ec);
}

bool FileUtil::writeToFile(const core::Value& object, std::string_view name) {
    const auto path = getFilePath(name);
    if (!path) return false;
    if (object.is_string()) return core::Sandbox::writeAtomically(*path, core::bytesOf(object.get_ref<const std::string&>()));
    if (object.is_object() || object.is_array()) {
        // Two-space indent, non-ASCII characters kept as they are, and bytes that are not valid
        // UTF-8 replaced instead of throwing.
        return core::Sandbox::writeAtomically(*path, core::bytesOf(object.dump(2, ' ', false, core::Value::error_handler_t::replace)));
    }
    return false;
}
