#include "platform/core/Settings.h"

#include <gtest/gtest.h>

#include "platform/core/Bundle.h"

TEST(Settings, ReadsDottedPathsAndAnswersEmptyForMissingOnes) {
    const core::Settings settings(core::Value::parse(R"({"des":{"key":"k","iv":"12345678"},"n":5})"));
    EXPECT_EQ(settings.text("des.key"), "k");
    EXPECT_EQ(settings.text("des.iv"), "12345678");
    EXPECT_EQ(settings.text("n"), "");
    EXPECT_EQ(settings.text("des.missing.deeper"), "");
    EXPECT_TRUE(settings.value("nothing").is_null());
}

TEST(Settings, TheAppsOwnFileCarriesTheCipherSettings) {
    EXPECT_EQ(core::Settings::shared().text("des.iv").size(), 8u);
    EXPECT_GE(core::Settings::shared().text("des.key").size(), 8u);
}

TEST(Bundle, ResourcesCannotBeReachedOutsideTheResourceFolder) {
    const auto& bundle = core::Bundle::mainBundle();
    EXPECT_TRUE(bundle.pathForResource("settings.json").has_value());
    EXPECT_FALSE(bundle.pathForResource("../CMakeLists.txt").has_value());
    EXPECT_FALSE(bundle.pathForResource("/etc/passwd").has_value());
    EXPECT_FALSE(bundle.objectForInfoDictionaryKey("CFBundleVersion").empty());
}
