/*
 * Runs the built app as its own program with two bad settings and checks that it exits with code
 * 1, naming both in one line.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestResources.h"

namespace {

// Starts the app and collects what it says.
testsupport::ProgramRun runApp() { return testsupport::ProgramRun::of(std::string("'") + VORNDAL_APP + "'"); }

}  // namespace

TEST(Main, RefusesToStartWithABrokenSettingAndNamesIt) {
    testsupport::useResources({{"des", {{"key", "short"}}}, {"hosts", {{"productImage", nullptr}}}});
    const auto run = runApp();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "vorndal: cannot start: settings.json: \"des.key\" must be a text of at least 8 bytes; "
                          "\"hosts.productImage\" is missing\n");
}
