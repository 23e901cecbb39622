#pragma once

#include "platform/ui/AlertView.h"
#include "tests/common/net/OperatorPlatformFixture.h"

namespace testsupport {

// Every test of the settings screens runs on this: the app reads its settings and bundle once per
// process, so all tests of the program name the same ones, whichever runs first. The bundle has a
// version and icons, which the about screen and the share sheet show.
class SettingsProgramTest : public OperatorPlatformTest {
protected:
    // Alerts are shown over the process's key window, whichever that is: one a test left open goes
    // with the test's window, so that the next test sees only its own.
    void TearDown() override {
        for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    }

    core::Value moreInfo() const override {
        return {{"CFBundleShortVersionString", "1.2.3"},
                {"CFBundleIcons", {{"CFBundlePrimaryIcon", {{"CFBundleIconFiles", {"logo", "logo-small"}}}}}}};
    }
};

}  // namespace testsupport
