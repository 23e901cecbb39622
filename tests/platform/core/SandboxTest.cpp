#include "platform/core/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

using core::Sandbox;

TEST(Sandbox, FoldersLieUnderTheRootFromTheEnvironment) {
    const std::filesystem::path root = std::getenv("VORNDAL_HOME");
    EXPECT_EQ(Sandbox::root(), root);
    EXPECT_EQ(Sandbox::caches(), root / "Library" / "Caches");
    EXPECT_TRUE(std::filesystem::is_directory(Sandbox::documents()));
}

TEST(Sandbox, FileNamesFromOutsideCannotLeaveTheirFolder) {
    const auto dir = Sandbox::documents();
    EXPECT_EQ(Sandbox::fileIn(dir, "a.json"), dir / "a.json");
    using namespace std::string_view_literals;
    for (std::string_view bad : {""sv, "."sv, ".."sv, "../x"sv, "a/b"sv, "a\\b"sv, "a\0b"sv}) {
        EXPECT_EQ(Sandbox::fileIn(dir, bad), std::nullopt) << bad;
    }
}

TEST(Sandbox, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
    const auto file = Sandbox::caches() / "f.bin";
    ASSERT_TRUE(Sandbox::writeAtomically(file, core::bytesOf("first, longer contents")));
    ASSERT_TRUE(Sandbox::writeAtomically(file, core::bytesOf("second")));
    EXPECT_EQ(Sandbox::read(file), core::bytesOf("second"));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Sandbox::caches())) ++entries;
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(Sandbox::read(Sandbox::caches() / "missing"), std::nullopt);
}

TEST(Sandbox, AReadThatFailsIsNothing) {
    const auto dir = Sandbox::caches();
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    ASSERT_TRUE(Sandbox::writeAtomically(dir / "empty", {}));
    for (const std::string name : {std::string("folder"), std::string("pipe"), std::string("missing"), std::string(256, 'n'), std::string(5000, 'n')}) {
        EXPECT_EQ(Sandbox::read(dir / name), std::nullopt) << name.substr(0, 10);
    }
    EXPECT_EQ(Sandbox::read(dir / "empty"), core::Bytes());
    // A name the system refuses can't be written either, and says so.
    EXPECT_FALSE(Sandbox::writeAtomically(dir / std::string(256, 'n'), core::bytesOf("x")));
}
