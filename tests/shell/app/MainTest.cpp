#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/support/TestResources.h"

namespace {

struct AppRun {
    int exitCode = -1;
    std::string output;
};

// Starts the app with this process's environment (its sandbox and resources) and collects what it says.
AppRun runApp() {
    AppRun run;
    FILE* pipe = ::popen((std::string("'") + VORNDAL_APP + "' 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[512];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace

TEST(Main, RefusesToStartWithABrokenSettingAndNamesIt) {
    testsupport::useResources({{"des", {{"key", "short"}}}, {"hosts", {{"productImage", nullptr}}}});
    const AppRun run = runApp();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "vorndal: cannot start: settings.json: \"des.key\" must be a text of at least 8 bytes; "
                          "\"hosts.productImage\" is missing\n");
}
