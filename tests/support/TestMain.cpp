// Every test runs in its own process (ctest runs each discovered test alone), so each gets a fresh
// sandbox root and a main run loop on a manual clock; no shared instance carries over between tests.
// Text is measured as the pictures draw it, with the pinned font, so layout figures are the same on
// every machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/DecodedImages.h"
#include "platform/render/PangoTextMeasurer.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Set to the sandbox root a test process made; a death test's child process, started anew from
// the test's program, finds it and works in its parent's sandbox (and leaves it to the parent).
constexpr const char* kParentSandbox = "VORNDAL_TEST_PARENT_SANDBOX";

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const char* parentRoot = std::getenv(kParentSandbox);
    std::string root = parentRoot != nullptr ? parentRoot : "";
    if (root.empty()) {
        root = (std::filesystem::temp_directory_path() / "vorndal-test-XXXXXX").string();
        if (::mkdtemp(root.data()) == nullptr) return 2;
        ::setenv(kParentSandbox, root.c_str(), 1);
    }
    ::setenv("VORNDAL_HOME", root.c_str(), 1);
    testsupport::installManualClock();
    render::PangoTextMeasurer::install();
    render::DecodedImages::install();
    const int result = RUN_ALL_TESTS();
    if (parentRoot == nullptr) {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    return result;
}
