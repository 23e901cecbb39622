// Documents files by name, and the first-launch marker that uses them.
#include "sdk/core/FileUtil.h"

#include <gtest/gtest.h>

#include "platform/core/Sandbox.h"
#include "sdk/core/KVRPLifecycle.h"
#include "sdk/core/KVRPToolConstants.h"
#include "tests/sdk/core/SdkTestSettings.h"

TEST(FileUtil, WritesTextsAndListsAndNothingElseOnlyInsideDocuments) {
    // writeToFile takes plain text or a Value and writes under the documents folder by bare name.
    EXPECT_TRUE(FileUtil::writeToFile("1", "a.txt"));
    EXPECT_EQ(core::Sandbox::read(core::Sandbox::documents() / "a.txt"), core::bytesOf("1"));
    EXPECT_TRUE(FileUtil::writeToFile(core::Value{{"k", "v"}}, "a.txt"));
    EXPECT_EQ(core::parseJson(core::textOf(*core::Sandbox::read(core::Sandbox::documents() / "a.txt"))),
              (core::Value{{"k", "v"}}));
    // Only an object or array Value is written. A number is refused, and the earlier file is left
    // in place.
    EXPECT_FALSE(FileUtil::writeToFile(core::Value(3), "a.txt"));
    EXPECT_TRUE(FileUtil::fileISExist("a.txt")) << "a refused write leaves the old file";

    // An empty name, "..", a parent path or a subfolder path is refused both for writing and for
    // the existence check.
    for (const char* outside : {"../escape.txt", "", "..", "sub/x"}) {
        EXPECT_FALSE(FileUtil::writeToFile("x", outside)) << outside;
        EXPECT_FALSE(FileUtil::fileISExist(outside)) << outside;
    }
    EXPECT_FALSE(std::filesystem::exists(core::Sandbox::root() / "escape.txt"));

    FileUtil::deleteFile("a.txt");
    // Deleting an already deleted file is harmless.
    FileUtil::deleteFile("a.txt");
    EXPECT_FALSE(FileUtil::fileISExist("a.txt"));
}

TEST(KVRPLifecycle, MarksTheFirstLaunchOnceAndKeepsTheStateHooks) {
    sdktest::useSdkSettings();
    // The first launch writes "1" to the marker file.
    KVRPLifecycle::ApplicationDidFinishLaunching();
    EXPECT_EQ(core::Sandbox::read(core::Sandbox::documents() / "quoll_first.cm"), core::bytesOf("1"));
    FileUtil::writeToFile("kept", "quoll_first.cm");
    // A later launch leaves an existing marker alone, which the "kept" content placed in between
    // proves.
    KVRPLifecycle::ApplicationDidFinishLaunching();
    EXPECT_EQ(core::Sandbox::read(core::Sandbox::documents() / "quoll_first.cm"), core::bytesOf("kept"));

    auto& state = KVRPToolConstants::getInstance();
    KVRPLifecycle::ApplicationDidEnterBackground();
    EXPECT_TRUE(state.isBackGroud);
    KVRPLifecycle::ApplicationDidBecomeActive();
    EXPECT_FALSE(state.isBackGroud);
    const std::uint8_t token[] = {0x0A, 0xBC, 0xFF};
    // The token is hexed in upper case, two digits a byte, so 0x0A keeps its leading zero:
    // "0ABCFF".
    KVRPLifecycle::tokenRegisterSuccess(token);
    EXPECT_EQ(state.deviceToken, "0ABCFF");
}
