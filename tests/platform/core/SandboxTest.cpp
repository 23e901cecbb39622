/*
 * Each test calls the static Sandbox functions directly and checks the result on disk through
 * std::filesystem. The folders sit under a root read from the environment, and the caches folder
 * is taken to be empty when a test begins, since one test expects to find exactly one entry there.
 * The cleanup test runs inside a fresh process because the sweep of stale temporary files is
 * expected at the first use of Sandbox.
 */
#include "platform/core/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "tests/support/FreshProcess.h"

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
    // The bad names are empty, a lone dot, a parent step, a parent-relative path, a name with
    // either kind of slash, and a name with an embedded NUL; the sv literals keep that NUL, where
    // a plain C string would end at it.
    for (std::string_view bad : {""sv, "."sv, ".."sv, "../x"sv, "a/b"sv, "a\\b"sv, "a\0b"sv}) {
        EXPECT_EQ(Sandbox::fileIn(dir, bad), std::nullopt) << bad;
    }
}

TEST(Sandbox, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
    const auto file = Sandbox::caches() / "f.bin";
    ASSERT_TRUE(Sandbox::writeAtomically(file, core::bytesOf("first, longer contents")));
    ASSERT_TRUE(Sandbox::writeAtomically(file, core::bytesOf("second")));
    EXPECT_EQ(Sandbox::read(file), core::bytesOf("second"));
    // Two writes of one file leaving exactly one entry shows that neither left its temporary file
    // behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Sandbox::caches())) ++entries;
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(Sandbox::read(Sandbox::caches() / "missing"), std::nullopt);
}

TEST(Sandbox, AReadThatFailsIsNothing) {
    const auto dir = Sandbox::caches();
    std::filesystem::create_directory(dir / "folder");
    // A named pipe is not a regular file, and its read is expected to give nothing, just as a
    // folder's does.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    ASSERT_TRUE(Sandbox::writeAtomically(dir / "empty", {}));
    // The 256- and 5000-byte names are longer than common file systems allow, so those reads fail
    // for a reason other than the file being absent.
    const std::string names[] = {"folder", "pipe", "missing", std::string(256, 'n'), std::string(5000, 'n')};
    for (const auto& name : names) {
        EXPECT_EQ(Sandbox::read(dir / name), std::nullopt) << name.substr(0, 10);
    }
    // An empty file reads as empty bytes, so an empty result stays distinct from a failed read.
    EXPECT_EQ(Sandbox::read(dir / "empty"), core::Bytes());
    // A name the system refuses can't be written either, and says so.
    EXPECT_FALSE(Sandbox::writeAtomically(dir / std::string(256, 'n'), core::bytesOf("x")));
}

TEST(Sandbox, TheFirstUseRemovesTemporaryFilesOfWritesThatWereKilled) {
    testsupport::inFreshProcess([] {
        namespace fs = std::filesystem;
        const fs::path root = std::getenv("VORNDAL_HOME");
        // Writes a file with its parent folders; old backdates its modification time by an hour,
        // and a fresh file counts as one another writer may still be using.
        const auto make = [&](const fs::path& relative, bool old) {
            fs::create_directories((root / relative).parent_path());
            std::ofstream(root / relative) << "secret";
            if (old) fs::last_write_time(root / relative, fs::file_time_type::clock::now() - std::chrono::hours(1));
            return root / relative;
        };
        const fs::path stale[] = {make("Library/Keychains/keychain.db.tmp-Ab3xZ9", true),
                                  make("Library/Preferences/app.json.tmp-000000", true)};
        // By the shown cases, a file is swept only when it is old and its name has a base, then
        // ".tmp-", then six letters or digits at the very end; a three-character suffix, text
        // after the suffix, no base, or a hyphen in the suffix all keep it.
        const fs::path kept[] = {make("Documents/fresh.json.tmp-Qw12Er", false),  // another writer may be at work
                                 make("Documents/short.tmp-abc", true), make("Documents/a.tmp-abcdef.png", true),
                                 make("Documents/.tmp-abcdef", true), make("Documents/sign.tmp-ab-cde", true)};
        // A folder is kept even when its name matches the pattern.
        fs::create_directories(root / "Documents/folder.tmp-abcdef");

        // This is the first call into Sandbox in the fresh process, and the sweep must be done by
        // the time it returns.
        EXPECT_EQ(Sandbox::root(), root);
        for (const auto& file : stale) EXPECT_FALSE(fs::exists(file)) << file;
        for (const auto& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
        EXPECT_TRUE(fs::is_directory(root / "Documents/folder.tmp-abcdef"));
    });
}

TEST(Sandbox, MovingAsideKeepsTheNewestDamagedFileOfEitherKind) {
    namespace fs = std::filesystem;
    const auto file = Sandbox::caches() / "store.json";
    const auto aside = Sandbox::caches() / "store.json.damaged";
    // With nothing at the path, moving aside succeeds and creates nothing.
    EXPECT_TRUE(Sandbox::moveAside(file));  // nothing there
    EXPECT_FALSE(fs::exists(aside));

    ASSERT_TRUE(Sandbox::writeAtomically(file, core::bytesOf("first")));
    EXPECT_TRUE(Sandbox::moveAside(file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(Sandbox::read(aside), core::bytesOf("first"));

    // Moving aside a folder replaces the older aside file, so the aside path becomes that folder.
    fs::create_directories(file / "inside");  // a folder over an older file
    EXPECT_TRUE(Sandbox::moveAside(file));
    EXPECT_TRUE(fs::is_directory(aside / "inside"));

    ASSERT_TRUE(Sandbox::writeAtomically(file, core::bytesOf("third")));  // a file over an older folder
    EXPECT_TRUE(Sandbox::moveAside(file));
    EXPECT_EQ(Sandbox::read(aside), core::bytesOf("third"));
    // A second move with nothing at the path still succeeds and leaves the current aside file
    // untouched.
    EXPECT_TRUE(Sandbox::moveAside(file));
    EXPECT_EQ(Sandbox::read(aside), core::bytesOf("third"));
}
