/*
 * Settings reads dotted paths from a JSON value and checks every required setting, and the test
 * expects each failure to be named in a message. Tests of the shared settings run in a fresh
 * process after changing the resources or setting the overlay variable, so that the shared
 * settings load under those changes. An overlay is merged over the app's own settings.json before
 * the check, so its faults are reported as faults of that file. The Bundle test checks that
 * resource lookups stay inside the resource folder.
 */
#include "platform/core/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/Bundle.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TestResources.h"

using core::Value;

namespace {

// The app's own settings with `changes` merged in (null removes a key).
core::Settings changed(const Value& changes) {
    // merge_patch merges objects key by key, deletes a key whose value is null, and replaces
    // anything else, so one case can change a single nested setting.
    Value root = core::Bundle::mainBundle().jsonObjectResource("settings.json");
    root.merge_patch(changes);
    return core::Settings(root);
}

}  // namespace

TEST(Settings, ReadsDottedPathsAndAnswersEmptyForMissingOnes) {
    const core::Settings settings(core::Value::parse(R"({"des":{"key":"k","iv":"12345678"},"n":5})"));
    EXPECT_EQ(settings.text("des.key"), "k");
    EXPECT_EQ(settings.text("des.iv"), "12345678");
    // A number at the path gives empty text rather than "5", so text answers only JSON strings.
    EXPECT_EQ(settings.text("n"), "");
    // A path that runs through a missing key gives empty text instead of failing.
    EXPECT_EQ(settings.text("des.missing.deeper"), "");
    EXPECT_TRUE(settings.value("nothing").is_null());
}

TEST(Settings, TheAppsOwnFileCarriesTheCipherSettings) {
    // The iv must be exactly eight bytes, while the key may be longer.
    EXPECT_EQ(core::Settings::shared().text("des.iv").size(), 8u);
    EXPECT_GE(core::Settings::shared().text("des.key").size(), 8u);
}

TEST(Settings, EveryRequiredSettingIsCheckedAndAProblemNamesIt) {
    EXPECT_EQ(core::Settings::shared().problem(), std::nullopt);
    // A key of exactly eight bytes passes, so eight is the lowest length allowed.
    EXPECT_EQ(changed({{"des", {{"key", "8 bytes!"}}}}).problem(), std::nullopt);

    // Each case is a patch and the exact message expected for it; every message starts with the
    // file name, and several problems are joined by "; " with des.key before des.iv.
    struct Case {
        Value changes;
        const char* message;
    } cases[] = {
        {{{"des", {{"key", nullptr}}}}, R"(settings.json: "des.key" is missing)"},
        {{{"des", {{"iv", "1234567"}}}}, R"(settings.json: "des.iv" must be a text of at least 8 bytes)"},
        {{{"des", {{"iv", 12345678}}}}, R"(settings.json: "des.iv" must be a text of at least 8 bytes)"},
        {{{"des", nullptr}}, R"(settings.json: "des.key" is missing; "des.iv" is missing)"},
        {{{"keychain", {{"accessGroup", ""}}}}, R"(settings.json: "keychain.accessGroup" must be a text)"},
        {{{"operatorPlatform", {{"baseURL", "api.vorndal.example"}}}},
         R"(settings.json: "operatorPlatform.baseURL" must be an http or https address)"},
        {{{"passport", {{"production", {{"accessPwd", 7}}}}}},
         R"(settings.json: "passport.production.accessPwd" must be a text)"},
        {{{"web", {{"bridgeOrigins", Value::array()}}}}, R"(settings.json: "web.bridgeOrigins" must be a list of texts)"},
        {{{"web", {{"bridgeOrigins", {"a", 1}}}}}, R"(settings.json: "web.bridgeOrigins" must be a list of texts)"},
        {{{"network", {{"requestDeadlineSeconds", 0}}}},
         R"(settings.json: "network.requestDeadlineSeconds" must be a number of seconds above zero)"},
        {{{"network", {{"requestDeadlineSeconds", "60"}}}},
         R"(settings.json: "network.requestDeadlineSeconds" must be a number of seconds above zero)"},
        {{{"network", {{"maxReplyBytes", 0}}}},
         R"(settings.json: "network.maxReplyBytes" must be a whole number of bytes above zero)"},
        {{{"network", {{"maxReplyBytes", 1.5}}}},
         R"(settings.json: "network.maxReplyBytes" must be a whole number of bytes above zero)"},
        {{{"network", {{"maxReplyBytes", nullptr}}}}, R"(settings.json: "network.maxReplyBytes" is missing)"},
        {{{"network", {{"maxDownloadBytes", -1}}}},
         R"(settings.json: "network.maxDownloadBytes" must be a whole number of bytes above zero)"},
    };
    // On a failure, dump shows which patch produced the wrong message.
    for (const auto& c : cases) EXPECT_EQ(changed(c.changes).problem(), c.message) << c.changes.dump();
}

TEST(Settings, TheAppsSettingsAreCheckedWhenTheyLoad) {
    testsupport::inFreshProcess([] {
        // The shared settings here come from resources changed by this patch, and the problem is
        // expected as soon as they load.
        testsupport::useResources({{"des", {{"iv", "short"}}}});
        EXPECT_EQ(core::Settings::shared().problem(), R"(settings.json: "des.iv" must be a text of at least 8 bytes)");
    });
}

TEST(Settings, ASettingsFileThatIsNoJsonObjectIsAProblem) {
    testsupport::inFreshProcess([] {
        // An empty patch gives the unchanged resources, and the returned folder lets the test
        // overwrite settings.json with a JSON array.
        const auto resources = testsupport::useResources({});
        std::ofstream(resources / "settings.json") << "[1,2]";
        EXPECT_EQ(core::Settings::shared().problem(), "settings.json: no JSON object");
        // Once there is a problem, text is empty even for a key the app's file does hold.
        EXPECT_EQ(core::Settings::shared().text("des.key"), "");
    });
}

TEST(Bundle, ResourcesCannotBeReachedOutsideTheResourceFolder) {
    const auto& bundle = core::Bundle::mainBundle();
    EXPECT_TRUE(bundle.pathForResource("settings.json").has_value());
    // Neither a parent step nor an absolute path can reach a file outside the resource folder.
    EXPECT_FALSE(bundle.pathForResource("../CMakeLists.txt").has_value());
    EXPECT_FALSE(bundle.pathForResource("/etc/passwd").has_value());
    EXPECT_FALSE(bundle.objectForInfoDictionaryKey("CFBundleVersion").empty());
}

namespace {

// Writes `text` to a file in the test's own folder and names it as the settings overlay.
void useOverlay(const std::string& text) {
    // The overlay is written in this test's own home folder, and the 1 given to setenv replaces
    // any value the variable already has.
    const auto path = std::filesystem::path(std::getenv("VORNDAL_HOME")) / "overlay.json";
    std::ofstream(path) << text;
    ::setenv("VORNDAL_SETTINGS_OVERLAY", path.c_str(), 1);
}

}  // namespace

TEST(Settings, AnOverlayIsMergedOverTheAppsOwnFile) {
    testsupport::inFreshProcess([] {
        // baseURL is replaced, device.locale is removed by its null, and agentURL, which the
        // overlay does not touch, keeps the app file's value.
        useOverlay(R"({"operatorPlatform": {"baseURL": "http://127.0.0.1:8687"}, "device": {"locale": null}})");
        const auto& settings = core::Settings::shared();
        EXPECT_EQ(settings.problem(), std::nullopt);
        EXPECT_EQ(settings.text("operatorPlatform.baseURL"), "http://127.0.0.1:8687");
        EXPECT_EQ(settings.text("operatorPlatform.agentURL"), "https://agent.vorndal.example");
        EXPECT_TRUE(settings.value("device.locale").is_null());
    });
}

TEST(Settings, AnOverlayIsCheckedAsTheAppsOwnFileIs) {
    testsupport::inFreshProcess([] {
        useOverlay(R"({"des": {"iv": "short"}})");
        // The message still names settings.json, because the check runs on the merged result.
        EXPECT_EQ(core::Settings::shared().problem(), R"(settings.json: "des.iv" must be a text of at least 8 bytes)");
    });
}

TEST(Settings, AnOverlayThatIsNoJsonObjectStopsTheApp) {
    testsupport::inFreshProcess([] {
        useOverlay("[1]");
        const auto& problem = core::Settings::shared().problem();
        ASSERT_TRUE(problem.has_value());
        // An overlay that is not a JSON object is reported by the variable that names it, and the
        // text of every setting is then empty.
        EXPECT_NE(problem->find("VORNDAL_SETTINGS_OVERLAY"), std::string::npos) << *problem;
        EXPECT_NE(problem->find("no JSON object"), std::string::npos) << *problem;
        EXPECT_EQ(core::Settings::shared().text("des.key"), "");
    });
}

TEST(Settings, AMissingOverlayFileStopsTheApp) {
    testsupport::inFreshProcess([] {
        ::setenv("VORNDAL_SETTINGS_OVERLAY", "/nonexistent/overlay.json", 1);
        const auto& problem = core::Settings::shared().problem();
        ASSERT_TRUE(problem.has_value());
        // An overlay path with no file behind it is itself a problem, not an overlay that is
        // skipped.
        EXPECT_NE(problem->find("missing or unreadable"), std::string::npos) << *problem;
    });
}
