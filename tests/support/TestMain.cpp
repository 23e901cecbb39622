// Each test gets a sandbox root of its own and the main run loop on a manual clock, whether ctest
// runs it alone in its process or the program runs whole. Text is measured as the pictures draw it,
// with the pinned font, so layout figures are the same on every machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/DecodedImages.h"
#include "platform/render/PangoTextMeasurer.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Set to the sandbox root of the test under way; a death test's child process, started anew from
// the test's program, finds it and works in its parent's sandbox (and leaves it to the parent).
constexpr const char* kParentSandbox = "VORNDAL_TEST_PARENT_SANDBOX";

// Points $VORNDAL_HOME at a fresh folder under the program's own before each test, so no file one
// test leaves reaches the next. The folders stay until the program ends: resources an earlier test
// copied there may still be what the settings, read once per process, name.
class SandboxPerTest : public testing::EmptyTestEventListener {
public:
    explicit SandboxPerTest(std::filesystem::path programRoot) : programRoot_(std::move(programRoot)) {}

    void OnTestStart(const testing::TestInfo& /*test*/) override {
        const std::string root = (programRoot_ / std::to_string(++tests_)).string();
        std::filesystem::create_directories(root);
        ::setenv("VORNDAL_HOME", root.c_str(), 1);
        ::setenv(kParentSandbox, root.c_str(), 1);
    }

private:
    std::filesystem::path programRoot_;
    int tests_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const char* parentRoot = std::getenv(kParentSandbox);
    if (parentRoot != nullptr) {
        ::setenv("VORNDAL_HOME", parentRoot, 1);
    }
    std::string programRoot;
    if (parentRoot == nullptr) {
        programRoot = (std::filesystem::temp_directory_path() / "vorndal-test-XXXXXX").string();
        if (::mkdtemp(programRoot.data()) == nullptr) return 2;
        testing::UnitTest::GetInstance()->listeners().Append(new SandboxPerTest(programRoot));
    }
    testsupport::installManualClock();
    render::PangoTextMeasurer::install();
    render::DecodedImages::install();
    const int result = RUN_ALL_TESTS();
    if (!programRoot.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(programRoot, ec);
    }
    return result;
}
