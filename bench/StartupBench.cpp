// StartupToHomeFrame: from starting the app's process to its first frame of the home tab (the
// preview's PNG at scale 2), headless, with the launch's requests answered by the stand-in
// services on 127.0.0.1; beside a process that only loads the settings and draws one empty screen
// the same way. Both are small programs of their own (vorndal_startup_probe, linked as the app is,
// and vorndal_empty_screen_probe, linked with only what an empty screen takes), timed from spawn to
// the line that reports the frame.
//
// Whole processes are timed, not launches inside this one: the settings, the bundle, the font map,
// the web engine (the launch asks it for the user agent), the push, hot-patch, analytics and share
// clients and the message store are made once per process and keep their state, so a second
// launch in one process would skip most of what a start-up costs and meet an app that already ran.
//
// The sandbox is a returning user's (the guide pages left once before timing): a first launch shows
// the guide over the home tab. Needs a display for the web engine (scripts/bench starts one).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/LocalServices.h"
#include "bench/support/PairInTurns.h"

extern char** environ;

namespace {

constexpr int kTurns = 3;
constexpr int kLaunchesPerTurn = 5;

struct ProbeRun {
    bool exitedCleanly = false;
    double seconds = 0;  // from spawn to its first line
    std::string report;  // its first line: "frame <bytes>" or "error: <reason>"

    bool drewFrame() const { return exitedCleanly && report.starts_with("frame "); }
};

// Runs the probe (with one argument or none) and times it until it reports its frame; waits for it
// to end, untimed.
ProbeRun runProbe(const char* program, const char* argument = nullptr) {
    ProbeRun run;
    int out[2];
    if (::pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The web engine's warnings would drown the table; the probe's own errors come on its output.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return run;
    }
    char byte = 0;
    while (::read(out[0], &byte, 1) == 1 && byte != '\n') run.report += byte;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The stand-ins, the overlay and a returning user's sandbox, made once for every run; the reason
// when they could not be.
const std::string& setUp() {
    static std::string whyNot;
    static const auto services = [] {
        auto started = benchsupport::LocalServices::start(whyNot);
        if (!started) return started;
        started->useInThisProcess();
        if (const auto prepared = runProbe(VORNDAL_STARTUP_PROBE, "--returning-user"); !prepared.exitedCleanly) {
            whyNot = "the probe could not leave the guide pages: " + prepared.report;
        }
        return started;
    }();
    return whyNot;
}

void timeProbe(benchmark::State& state, const char* program) {
    if (!setUp().empty()) return state.SkipWithError(setUp().c_str());
    for (auto _ : state) {
        const ProbeRun run = runProbe(program);
        if (!run.drewFrame()) return state.SkipWithError(("the probe drew no frame: " + run.report).c_str());
        state.SetIterationTime(run.seconds);
    }
}

void startupOurs(benchmark::State& state) { timeProbe(state, VORNDAL_STARTUP_PROBE); }
void startupBaseline(benchmark::State& state) { timeProbe(state, VORNDAL_EMPTY_SCREEN_PROBE); }

[[maybe_unused]] const bool kRegistered = benchsupport::registerPairInTurns(
    "StartupToHomeFrame", startupOurs, startupBaseline, {kTurns, kLaunchesPerTurn, true},
    [](benchmark::internal::Benchmark* benchmark) { benchmark->Unit(benchmark::kMillisecond); });

}  // namespace
