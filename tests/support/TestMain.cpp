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

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::string pattern = (std::filesystem::temp_directory_path() / "vorndal-test-XXXXXX").string();
    const char* root = ::mkdtemp(pattern.data());
    if (root == nullptr) return 2;
    ::setenv("VORNDAL_HOME", root, 1);
    testsupport::installManualClock();
    render::PangoTextMeasurer::install();
    render::DecodedImages::install();
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return result;
}
