// The channel screens by id: registered factories, the titled stand-in, and ids without a screen.
#include <gtest/gtest.h>

#include "sdk/paycentre/PayChannelPlaceholderViewController.h"
#include "sdk/paycentre/PayChannelRegistry.h"

namespace {

TEST(PayChannelRegistry, RegisteredScreensStandInsAndIdsWithoutAScreen) {
    auto own = std::make_shared<ui::ViewController>();
    // Registers a factory for kAlipayClient. makeScreen with id 200 is expected to return that
    // same controller.
    PayChannelRegistry::registerChannel(PayChannelRegistry::kAlipayClient, [own] { return own; });
    EXPECT_EQ(PayChannelRegistry::makeScreen(200, "支付宝"), own);

    // Id 198 has no factory here and gets a placeholder, whose title label, once its view is
    // loaded, shows the name passed in.
    const auto standIn = std::dynamic_pointer_cast<PayChannelPlaceholderViewController>(
        PayChannelRegistry::makeScreen(198, "银行卡"));
    ASSERT_TRUE(standIn);
    standIn->view();
    EXPECT_EQ(standIn->titleLabel->text(), "银行卡");

    // Ids 197 and 0 have no screen at all, so null is returned.
    EXPECT_FALSE(PayChannelRegistry::makeScreen(197, "信用卡"));
    EXPECT_FALSE(PayChannelRegistry::makeScreen(0, ""));
    EXPECT_EQ(PayChannelRegistry::nibName(100), "iPhoneQuollOneCardPayView");
}

TEST(PayChannelPlaceholderViewController, BackRemovesALaidOverScreen) {
    auto parent = std::make_shared<ui::View>();
    auto standIn = std::make_shared<PayChannelPlaceholderViewController>("一卡通");
    // The placeholder's view is laid over a parent the way a channel screen is shown.
    parent->addSubview(standIn->view());
    standIn->backButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_TRUE(parent->subviews().empty());
}

}  // namespace
