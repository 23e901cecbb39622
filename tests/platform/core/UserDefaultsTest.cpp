/*
 * Checks the key-value store that keeps preferences in a .json file in the sandbox's preferences
 * folder. Values written by synchronize(), or by the main run loop's next idle turn, are read back
 * by a second object opened on the same file. Unreadable or missing files read as empty, and on
 * the next write an unreadable file or folder is kept at the same path plus ".damaged". Suites are
 * shared per name, and registered values answer only for keys that hold no stored value.
 */
#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Bundle.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "tests/support/FreshProcess.h"

using core::Sandbox;
using core::UserDefaults;
using core::Value;

TEST(UserDefaults, ValuesPersistAcrossAFreshObjectReadingTheSameFile) {
    auto& defaults = UserDefaults::standard();
    defaults.setObject("http://example.com/ad", "url");
    defaults.setBool(true, "SUCCESS");
    // 1234567890123 needs more than 32 bits, so this checks that the integer is stored and read
    // back whole.
    defaults.setInteger(1234567890123, "count");
    defaults.setObject(Value::array({"a", "b"}), "LoginInfoList");
    defaults.setObject("gone", "removed");
    // The key is set and removed before the write, so the written file must have no "removed"
    // entry at all.
    defaults.removeObjectForKey("removed");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(defaults.file().parent_path(), Sandbox::preferences());

    // A second object on the same path reads what synchronize() wrote, so each check below goes
    // through the file rather than the first object's memory.
    UserDefaults reread(defaults.file());
    EXPECT_EQ(reread.stringForKey("url"), "http://example.com/ad");
    EXPECT_TRUE(reread.boolForKey("SUCCESS"));
    EXPECT_EQ(reread.integerForKey("count"), 1234567890123);
    EXPECT_EQ(reread.objectForKey("LoginInfoList"), Value::array({"a", "b"}));
    EXPECT_FALSE(reread.objectForKey("removed").has_value());
}

TEST(UserDefaults, MissingKeysAndOtherTypesReadAsNothingOrZero) {
    UserDefaults defaults(Sandbox::preferences() / "reads.json");
    // A key never stored reads as no value for objects and strings, as false for booleans and as 0
    // for integers.
    EXPECT_EQ(defaults.objectForKey("never"), std::nullopt);
    EXPECT_EQ(defaults.stringForKey("never"), std::nullopt);
    EXPECT_FALSE(defaults.boolForKey("never"));
    EXPECT_EQ(defaults.integerForKey("never"), 0);

    defaults.setObject(Value::object({{"k", 1}}), "dict");
    defaults.setInteger(42, "number");
    defaults.setObject("7 days", "text");
    // Typed reads convert leniently: an object has no string form, the integer 42 reads as the
    // text "42", the text "7 days" reads as 7 from its leading digits, and a non-zero number is
    // true.
    EXPECT_EQ(defaults.stringForKey("dict"), std::nullopt);
    EXPECT_EQ(defaults.stringForKey("number"), "42");
    EXPECT_EQ(defaults.integerForKey("text"), 7);
    EXPECT_TRUE(defaults.boolForKey("number"));
    // Storing null removes the key, as storing nothing does on the phone.
    defaults.setObject(Value(), "number");
    EXPECT_FALSE(defaults.objectForKey("number").has_value());
}

TEST(UserDefaults, ACorruptFileReadsAsEmptyAndIsKeptAsideByTheNextWrite) {
    const auto file = Sandbox::preferences() / "corrupt.json";
    auto aside = file;
    aside += ".damaged";
    // A value nested 100,000 arrays deep, which the reader refuses rather than parse.
    const std::string tooDeep = R"({"a":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    // Each case cannot be read as a key-value object: malformed text, a top-level array, an empty
    // file, a top-level string, invalid UTF-8 and nesting that is too deep.
    const std::string cases[] = {"{not json", "[1,2,3]", "", "\"text\"", R"({"url":"a\xff","other":1})", tooDeep};
    for (const auto& contents : cases) {
        // Only the first 20 characters name the case, because the deep one is about 200,000
        // characters long.
        SCOPED_TRACE(contents.substr(0, 20));
        ASSERT_TRUE(Sandbox::writeAtomically(file, core::bytesOf(contents)));
        // The object opened on unreadable text holds nothing, yet its write still succeeds and
        // replaces the file.
        UserDefaults defaults(file);
        EXPECT_FALSE(defaults.objectForKey("url").has_value());
        defaults.setObject("kept", "url");
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_EQ(UserDefaults(file).stringForKey("url"), "kept");
        // Only the newest damaged file is kept.
        EXPECT_EQ(Sandbox::read(aside), core::bytesOf(contents));
    }
}

TEST(UserDefaults, AMissingFileReadsAsEmptyAndLeavesAnOlderDamagedFileAlone) {
    const auto file = Sandbox::preferences() / "absent.json";
    auto aside = file;
    aside += ".damaged";
    // This .damaged file exists beforehand; with nothing unreadable at the main path, the write
    // that follows must leave it untouched.
    ASSERT_TRUE(Sandbox::writeAtomically(aside, core::bytesOf("older damage")));
    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.objectForKey("url").has_value());
    defaults.setObject("new", "url");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(Sandbox::read(aside), core::bytesOf("older damage"));
}

TEST(UserDefaults, AFolderWhereTheStandardFileBelongsReadsAsEmptyAndIsMovedAsideByTheNextWrite) {
    testsupport::inFreshProcess([] {
        // The standard object's file is named after the bundle identifier plus ".json".
        const auto file = Sandbox::preferences() / (core::Bundle::mainBundle().bundleIdentifier() + ".json");
        // Run whole, the program's tests share one sandbox: an earlier one may have written the file.
        std::filesystem::remove_all(file);
        // A folder with a child sits where the file belongs, so the write must move the whole
        // folder aside, and the last check finds the child under the .damaged path.
        std::filesystem::create_directories(file / "inside");
        EXPECT_EQ(UserDefaults::standard().file(), file);
        EXPECT_FALSE(UserDefaults::standard().objectForKey("url").has_value());
        UserDefaults::standard().setObject("written", "url");
        ASSERT_TRUE(UserDefaults::standard().synchronize());
        EXPECT_EQ(UserDefaults(file).stringForKey("url"), "written");
        EXPECT_TRUE(std::filesystem::is_directory(file.string() + ".damaged/inside"));
    });
}

TEST(UserDefaults, ChangesAreWrittenOnTheNextTurnOfTheRunLoop) {
    auto suite = UserDefaults::suite("group.com.vorndal.selfservice");
    ASSERT_TRUE(suite);
    suite->setObject("13800000000", "LOGIN_USERNAME");
    // setObject only schedules the write, so a fresh reader sees nothing yet.
    EXPECT_FALSE(UserDefaults(suite->file()).objectForKey("LOGIN_USERNAME").has_value());
    // Running the main loop until idle carries out the pending write.
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(UserDefaults(suite->file()).stringForKey("LOGIN_USERNAME"), "13800000000");
}

TEST(UserDefaults, StoringTheValuesKeysAlreadyHoldWritesNothing) {
    UserDefaults defaults(Sandbox::preferences() / "same.json");
    defaults.setBool(true, "FirstLaunch");
    defaults.setInteger(1, "count");
    ASSERT_TRUE(defaults.synchronize());
    // Another writer's file, told apart by a key this object does not hold.
    const std::string other = R"({"FirstLaunch":true,"count":1,"other":1})";
    // Rewriting the file behind the object's back makes any later write visible: the "other" key
    // survives only as long as this object writes nothing.
    ASSERT_TRUE(Sandbox::writeAtomically(defaults.file(), core::Bytes(other.begin(), other.end())));

    // Setting values equal to the stored ones schedules no write, so neither the loop's turn nor
    // synchronize() below replaces the file, and synchronize() still reports success.
    defaults.setBool(true, "FirstLaunch");
    defaults.setInteger(1, "count");
    core::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_TRUE(UserDefaults(defaults.file()).objectForKey("other").has_value());

    // The same number as another type is a change.
    defaults.setObject(Value(1.0), "count");
    // This write replaces the whole file with the object's own keys. That drops "other" and keeps
    // 1.0 as a floating-point number.
    core::RunLoop::main().runUntilIdle();
    const UserDefaults reread(defaults.file());
    EXPECT_FALSE(reread.objectForKey("other").has_value());
    EXPECT_EQ(reread.objectForKey("count"), Value(1.0));
    EXPECT_TRUE(reread.objectForKey("count")->is_number_float());
}

TEST(UserDefaults, SuitesAreSharedByNameAndNamesCannotLeaveThePreferencesFolder) {
    auto suite = UserDefaults::suite("group.com.vorndal.selfservice");
    ASSERT_TRUE(suite);
    // The same name gives the same shared object on each call.
    EXPECT_EQ(suite, UserDefaults::suite("group.com.vorndal.selfservice"));
    EXPECT_EQ(suite->file(), Sandbox::preferences() / "group.com.vorndal.selfservice.json");
    EXPECT_NE(suite.get(), &UserDefaults::standard());
    EXPECT_EQ(UserDefaults::suite(core::Bundle::mainBundle().bundleIdentifier()).get(), &UserDefaults::standard())
        << "two objects of one file would write over each other's changes";
    // Empty names, names with a slash and ".." give null rather than a file outside the
    // preferences folder.
    for (const char* bad : {"", "../escape", "a/b", ".."}) EXPECT_FALSE(UserDefaults::suite(bad)) << bad;
}

TEST(UserDefaults, RegisteredValuesAnswerOnlyForKeysWithoutOneAndAreNeverWritten) {
    auto& defaults = UserDefaults::standard();
    defaults.setObject("stored", "kept");
    // "kept" already holds a stored value, so its registered value never shows; "UserAgent" holds
    // none, so the registered one answers.
    defaults.registerDefaults({{"UserAgent", "agent"}, {"kept", "registered"}});
    EXPECT_EQ(defaults.stringForKey("UserAgent"), "agent");
    EXPECT_EQ(defaults.stringForKey("kept"), "stored");
    ASSERT_TRUE(defaults.synchronize());
    // Registered values stay out of the file.
    EXPECT_FALSE(UserDefaults(defaults.file()).objectForKey("UserAgent").has_value());
    defaults.setObject("mine", "UserAgent");
    EXPECT_EQ(defaults.stringForKey("UserAgent"), "mine");
    // Removing the stored value lets the registered one answer again.
    defaults.removeObjectForKey("UserAgent");
    EXPECT_EQ(defaults.stringForKey("UserAgent"), "agent");
}
