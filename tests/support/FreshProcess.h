#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace testsupport {
namespace detail {

// Runs the body and writes its failures to standard error, which the test's own process shows: a
// process started for one death test reports nothing itself. Answers the exit code.
inline int exitCodeOf(const std::function<void()>& body) {
    testing::TestPartResultArray results;
    {
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        body();
    }
    int code = 0;
    for (int i = 0; i < results.size(); ++i) {
        const testing::TestPartResult& result = results.GetTestPartResult(i);
        if (!result.failed()) continue;
        code = 1;
        std::fprintf(stderr, "%s:%d: %s\n", result.file_name() != nullptr ? result.file_name() : "?", result.line_number(),
                     result.message());
    }
    return code;
}

}  // namespace detail

// Runs `body` in a process of its own, started anew from the test program for this test alone (not
// forked: the test process may have threads), in this test's sandbox; the test fails when the body
// does, with the body's failures. For a test that must be the first in its process to reach a
// shared instance that loads once, such as the settings it changes with `useResources`: run whole,
// the program's earlier tests have loaded it already. What the test does before this call runs
// again in the new process.
inline void inFreshProcess(const std::function<void()>& body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(detail::exitCodeOf(body)), testing::ExitedWithCode(0), "") << "the test failed in its own process";
}

}  // namespace testsupport
