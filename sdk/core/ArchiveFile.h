#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/core/Bytes.h"
#include "platform/core/Sandbox.h"

// Reads one of the SDK's archive files, telling damage from a passing trouble. Damaged is what was
// read and found unusable: something other than a file standing there (a folder), or bytes that do
// not parse and read the same a second time. Those are moved aside (Sandbox::moveAside), so that the
// next write neither fails on them nor writes over them. A read that fails (no descriptors left, an
// I/O error) or bytes that change between two reads (another writer at work) leave the file alone,
// and so does an empty file: it holds nothing to keep, and it is what a writer that rewrites the
// file in place shows between truncating and writing, whose bytes would follow the file aside.
class ArchiveFile {
public:
    ArchiveFile() = delete;

    template <class T>
    using Parse = std::function<std::optional<T>(const core::Bytes&)>;

    // What `parse` makes of the file; nothing when the file is missing, empty or gives nothing usable.
    template <class T>
    static std::optional<T> load(const std::filesystem::path& file, const Parse<T>& parse) {
        const auto first = core::Sandbox::read(file);
        if (!first) {
            if (holdsNoFile(file)) core::Sandbox::moveAside(file);
            return std::nullopt;
        }
        if (first->empty()) return std::nullopt;
        if (auto parsed = parse(*first)) return parsed;
        // A writer rewriting the file in place shows as bytes that differ the next time.
        const auto second = core::Sandbox::read(file);
        if (!second) return std::nullopt;
        if (*second == *first) {
            core::Sandbox::moveAside(file);
            return std::nullopt;
        }
        return parse(*second);
    }

private:
    // Whether something other than a regular file stands at `file`.
    static bool holdsNoFile(const std::filesystem::path& file);
};
