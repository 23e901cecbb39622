#pragma once

#include <filesystem>
#include <string_view>

namespace benchsupport {

// A new folder "<prefix>-XXXXXX" in the system's temporary folder, removed with all it holds when the
// object goes: a benchmark leaves nothing behind.
class TemporaryFolder {
public:
    explicit TemporaryFolder(std::string_view prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Makes a new temporary folder this process's sandbox root, removed when the process ends. Call it
// from a static initialiser, before anything asks for the sandbox: what opens files in the sandbox
// later also closes them before the folder goes.
bool useTemporarySandbox(std::string_view prefix);

}  // namespace benchsupport
