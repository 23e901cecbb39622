/*
 * Reports whether something other than a regular file stands at a path; a failed status lookup
 * reports false.
 */
#include "sdk/core/ArchiveFile.h"

#include <system_error>

bool ArchiveFile::holdsNoFile(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}
