#pragma once

#include <string>

namespace testsupport {

// What a program started by a test said and how it ended.
struct ProgramRun {
    int exitCode = -1;  // -1 when it did not exit normally or could not be started
    std::string output;  // standard output and standard error, interleaved

    // Runs a shell command line with this process's environment (its sandbox and resources) and
    // waits for it to end.
    static ProgramRun of(const std::string& commandLine);
};

}  // namespace testsupport
