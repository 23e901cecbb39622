/*
 * Runs a command through the shell with standard error merged into standard output, collects
 * everything it prints, and reports how it exited.
 */
#include "tests/support/ProgramRun.h"

#include <sys/wait.h>

#include <cstdio>

namespace testsupport {

ProgramRun ProgramRun::of(const std::string& commandLine) {
    ProgramRun run;
    FILE* pipe = ::popen((commandLine + " 2>&1").c_str(), "r");
    // If the shell cannot be started, the run keeps exit code -1 and empty output.
    if (pipe == nullptr) return run;
    char buffer[512];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // A program ended by a signal leaves exitCode at -1.
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace testsupport
