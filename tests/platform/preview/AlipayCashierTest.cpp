/*
 * Checks the preview cashier end to end. After the cashier is installed, payOrder presents an
 * outcome picker over the key window's root controller. Tapping the paid button must dismiss it,
 * bring the result back through the application's openURL handler, and fire the payOrder callback
 * exactly once.
 */
#include "platform/preview/AlipayCashier.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"
#include "platform/vendor/AlipaySDK.h"
#include "platform/vendor/OutcomePickerViewController.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Records each openURL source and passes the URL on to the SDK, as an app's URL handler would.
struct PaymentReturns : ui::ApplicationDelegate {
    bool openURL(ui::Application&, const std::string& url, const std::string& source, const core::Value&) override {
        sources.push_back(source);
        vendor::AlipaySDK::defaultService().processOrderWithPaymentResult(url, {});
        return true;
    }
    std::vector<std::string> sources;
};

}  // namespace

TEST(AlipayCashier, APersonPicksTheOutcomeOverTheAppAndItReturnsThroughTheURLHandler) {
    auto app = std::make_shared<PaymentReturns>();
    ui::Application::sharedApplication().launch(app);
    auto window = std::make_shared<ui::Window>(ui::Rect(0, 0, 320, 568));
    auto root = std::make_shared<ui::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    preview::installAlipayCashier();

    std::vector<std::string> statuses;
    vendor::AlipaySDK::defaultService().payOrder("o=1", "AlipayQuollLYPay998",
                                                 [&](const core::Value& r) { statuses.push_back(r.value("resultStatus", "")); });
    auto cashier = std::dynamic_pointer_cast<vendor::OutcomePickerViewController>(root->presentedViewController());
    ASSERT_TRUE(cashier);
    ASSERT_TRUE(ui::Touches::tap(cashier->buttonFor(vendor::PayOutcome::paid)));
    // Advances the manual clock by one second and drains the main loop, so anything set to run
    // after the tap happens before the checks.
    testsupport::manualClock().advance(1.0);
    core::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(statuses, std::vector<std::string>{"9000"});
    // The source must be the SDK's own identifier, showing that the result came back through the
    // URL handler.
    EXPECT_EQ(app->sources, std::vector<std::string>{vendor::AlipaySDK::kAppIdentifier});
}
