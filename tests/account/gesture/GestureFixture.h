#pragma once

#include <memory>
#include <string>
#include <vector>

#include "account/gesture/GestureTryLimit.h"
#include "account/gesture/GestureView.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Touches.h"
#include "tests/common/net/OperatorPlatformFixture.h"
#include "tests/support/TestEnvironment.h"

namespace gesturetest {

// The operator platform fixture (a loopback server, the app's resources, a key window for toasts and
// alerts) with a finger that draws patterns on a pad and a signed-in gesture owner.
class GestureTest : public testsupport::OperatorPlatformTest {
protected:
    static constexpr const char* kUser = "17088886666";

    void SetUp() override {
        OperatorPlatformTest::SetUp();
        // As the app's look gives every screen, once: nothing under the bars.
        [[maybe_unused]] static const bool looked = [] {
            ui::ViewController::addViewDidLoadHook([](ui::ViewController& screen) { screen.edgesForExtendedLayout = ui::RectEdgeNone; });
            return true;
        }();
    }

    // The tries left last as long as the process.
    void TearDown() override {
        for (const std::string user : {"", kUser}) GestureTryLimit::restore(user);
        OperatorPlatformTest::TearDown();
    }

    static void setOwner(const std::string& userName) {
        core::UserDefaults::standard().setObject(userName, "USERNAME");
    }

    // Puts a finger on the first point of the pattern (one digit per point), moves it through the
    // centre of each point in turn, a few steps at a time, and lifts it there.
    static void draw(const std::shared_ptr<GestureView>& pad, const std::string& pattern) {
        std::vector<ui::Point> centres;
        for (const char digit : pattern) centres.push_back(pad->buttonArray().at(digit - '0')->frame().center());
        ASSERT_FALSE(centres.empty());
        ASSERT_TRUE(ui::Touches::touchDown(pad, centres.front()));
        ui::Point at = centres.front();
        ui::Touches::touchMove(pad, {at.x + 1, at.y});
        for (const ui::Point next : centres) {
            constexpr int kSteps = 4;
            for (int step = 1; step <= kSteps; ++step) {
                ui::Touches::touchMove(pad, {at.x + (next.x - at.x) * step / kSteps, at.y + (next.y - at.y) * step / kSteps});
            }
            at = next;
        }
        ui::Touches::touchUp(pad, at);
    }

    // The message of the newest alert on screen, or nothing.
    static std::optional<std::string> alertMessage() {
        const auto alerts = ui::AlertView::visibleAlerts();
        if (alerts.empty()) return std::nullopt;
        return alerts.back()->message;
    }

    static void tapAlertButton(int index) {
        const auto alerts = ui::AlertView::visibleAlerts();
        ASSERT_FALSE(alerts.empty());
        alerts.back()->tapButtonAtIndex(index);
    }

    // Lets animations and their completions finish.
    static void settle() {
        testsupport::manualClock().advance(1.0);
        core::RunLoop::main().runUntilIdle();
    }
};

}  // namespace gesturetest
