#pragma once

#include <filesystem>

#include "platform/core/Bytes.h"

// The sandbox root of a fuzz target's process: made once in memory (/dev/shm) or else in the
// temporary folder, and named by VORNDAL_HOME from then on; emptied before each input so that no
// input sees what an earlier one left; removed when the process ends normally.
class FuzzSandbox {
public:
    // The root, empty.
    static std::filesystem::path fresh();
    // Writes `contents` to `file` (its folders made first) as an outside writer would: in place,
    // not through the app's own atomic write.
    static void place(const std::filesystem::path& file, const core::Bytes& contents);
};
