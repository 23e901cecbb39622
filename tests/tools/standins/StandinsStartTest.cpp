#include <gtest/gtest.h>

#include <string>

#include "platform/core/Sandbox.h"
#include "platform/core/Value.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/ProgramRun.h"
#include "tools/standins/StandinServer.h"

namespace {

testsupport::ProgramRun runStandins(const std::string& arguments) {
    return testsupport::ProgramRun::of(std::string("'") + VORNDAL_STANDINS_PROGRAM + "' " + arguments);
}

}  // namespace

// A start script waits for the stand-ins' port to answer and then reads the overlay, so the overlay
// must be on disk before the port is taken. A port that is already held stops the start exactly
// where the port is taken: what is on disk by then shows the order, and the failure says why.
TEST(StandinsStart, TheOverlayIsWrittenBeforeThePortIsTaken) {
    const testsupport::ClosedPort held;
    ASSERT_NE(held.port(), 0);
    const std::string port = std::to_string(held.port());
    const auto overlayFile = core::Sandbox::tmp() / "settings-overlay.json";

    const auto run = runStandins("--port=" + port + " --overlay='" + overlayFile.string() + "'");

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("cannot serve on 127.0.0.1:" + port + " (is the port in use?)"), std::string::npos)
        << run.output;
    const auto bytes = core::Sandbox::read(overlayFile);
    ASSERT_TRUE(bytes) << "no overlay at " << overlayFile;
    const auto overlay = core::parseJson(*bytes);
    ASSERT_TRUE(overlay && overlay->is_object());
    EXPECT_EQ((*overlay)["web"]["bridgeOrigins"], core::Value::array({"http://127.0.0.1:" + port}));
}

// A second program asked for the port of running stand-ins must fail, not share the port and
// answer part of the requests with state of its own.
TEST(StandinsStart, ASecondProgramOnThePortOfRunningStandinsFails) {
    standins::StandinServer::Options options;
    options.dataFolder = VORNDAL_STANDINS_DATA;
    options.appSettings = core::Value::object();
    std::string whyNot;
    const auto running = standins::StandinServer::start(0, std::move(options), whyNot);
    ASSERT_TRUE(running) << whyNot;
    const std::string port = running->origin().substr(running->origin().rfind(':') + 1);

    // `timeout` ends a second program that took the port too.
    const auto run = testsupport::ProgramRun::of("timeout 10 '" + std::string(VORNDAL_STANDINS_PROGRAM) + "' --port=" + port);

    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("cannot serve on 127.0.0.1:" + port + " (is the port in use?)"), std::string::npos)
        << run.output;
}
