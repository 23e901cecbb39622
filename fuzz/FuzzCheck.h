#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the run with a message when a property every input must keep is broken, so that the fuzzer
// reports the input as a crash.
inline void fuzzCheck(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", property);
    std::abort();
}
