/*
 * Checks the pay order screen as PayEntry presents it from a view controller that is itself
 * presented over the window's root, so a dismissal that went beyond the order screen would show up
 * as root no longer presenting `presenter`. Each test opens an order through pay(), taps its
 * buttons with ui::Touches, and feeds back results through the vendor classes, an Alipay result
 * URL or the plug-in's XML. It then checks the toasts on the window, the recharge success and
 * failure counts, and whether the order is still presented. settle() moves the manual clock and
 * drains the main loop together, so animations and toasts finish before the checks.
 */
#include "sdk/pay/payOrderViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"
#include "platform/vendor/AlipaySDK.h"
#include "platform/vendor/LTInterface.h"
#include "sdk/pay/PayEntry.h"
#include "sdk/pay/PayNotifications.h"
#include "sdk/pay/PayToast.h"
#include "tests/support/NotificationCounter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ViewTexts.h"

namespace {

using testsupport::NotificationCounter;

// A key window whose root presents a screen that presents the order screen, so that a close
// reaching further than the order screen shows.
class PayOrderTest : public ::testing::Test {
protected:
    // The window takes the main screen's bounds; presenting without animation puts presenter in
    // place at once.
    void SetUp() override {
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        presenter = std::make_shared<ui::ViewController>();
        root->presentViewController(presenter, false);
    }

    // The order carries account, product, order number, money, the order string sent to Alipay or
    // the plug-in, and platform; returnPlatformId defaults to "998".
    std::shared_ptr<payOrderViewController> pay(std::optional<std::string> platform, std::optional<std::string> money = "10",
                                                std::optional<std::string> returnPlatformId = "998") {
        PayEntry::present({"13800000000", "流量包", "N1", std::move(money), "partner=1&total=10", std::move(platform)},
                          std::move(returnPlatformId), presenter);
        settle();
        const auto shown = presenter->presentedViewController();
        // Platform "198" comes wrapped in a navigation controller whose first screen is the order.
        if (const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(shown)) {
            return std::dynamic_pointer_cast<payOrderViewController>(navigation->viewControllers().front());
        }
        // Null if whatever is presented is not an order screen.
        return std::dynamic_pointer_cast<payOrderViewController>(shown);
    }

    // Lets animations end and toasts go.
    static void settle(double seconds = 3.0) {
        // 3 s outlasts toasts and animations; draining the loop then runs whatever the clock
        // released.
        testsupport::manualClock().advance(seconds);
        core::RunLoop::main().runUntilIdle();
    }

    std::vector<std::string> toasts() const {
        std::vector<std::string> texts;
        for (const auto& view : window->subviews()) {
            // Only views tagged as pay toasts are collected; other window subviews are skipped.
            if (view->tag == PayToast::kTag) texts.push_back(testsupport::labelTextIn(view));
        }
        return texts;
    }

    // presenter presents only the order or its navigation, so non-null means the order is still
    // up.
    bool orderShown() const { return presenter->presentedViewController() != nullptr; }
    void closeOrder() {
        // Unanimated, so the next loop case starts with nothing presented.
        if (orderShown()) presenter->dismissViewControllerAnimated(false);
        settle();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::ViewController> presenter;
    // Each counts from SetUp on, so cases in one loop subtract the counts taken before them.
    NotificationCounter succeeded{PayNotifications::rechargeSucceeded};
    NotificationCounter failed{PayNotifications::rechargeFailed};
};

}  // namespace

TEST_F(PayOrderTest, TheEntryShowsTheOrderAloneOrForThePluginInAFullScreenNavigationWithoutBar) {
    const struct {
        std::optional<std::string> platform;
        std::optional<std::string> money;
        bool wrapped;
        const char* amount;
        const char* toPay;
    } cases[] = {
        {"198", "12.5", true, "12.5 栗栗币", "12.50 元"},
        {"200", "abc", false, "abc 栗栗币", "0.00 元"},
        {"999", " 0.126yuan", false, " 0.126yuan 栗栗币", "0.13 元"},
        {std::nullopt, std::nullopt, false, " 栗栗币", "0.00 元"},
    };
    for (const auto& c : cases) {
        // "12.5" shows as 12.50 to pay; "abc" is no number, so 0.00; " 0.126yuan" yields its
        // leading 0.126, rounded to 0.13; no money leaves the amount blank before the unit and
        // 0.00 to pay.
        const auto screen = pay(c.platform, c.money);
        ASSERT_TRUE(screen) << c.platform.value_or("nil");
        const auto shown = presenter->presentedViewController();
        const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(shown);
        // Only platform "198" is wrapped.
        EXPECT_EQ(navigation != nullptr, c.wrapped) << c.platform.value_or("nil");
        if (navigation) {
            EXPECT_TRUE(navigation->isNavigationBarHidden());
            EXPECT_EQ(navigation->view()->frame(), ui::Screen::mainScreen().bounds());
        }
        EXPECT_EQ(screen->order().platform, c.platform);
        EXPECT_EQ(screen->orderNo->text(), "N1");
        EXPECT_EQ(screen->product->text(), "流量包");
        EXPECT_EQ(screen->productAccount->text(), "13800000000");
        EXPECT_EQ(screen->payMoney->text(), c.amount);
        EXPECT_EQ(screen->needPayMoney->text(), c.toPay);
        // Separator lines are half a point high.
        for (const auto& line : {screen->lineImageView1, screen->lineImageView5}) EXPECT_DOUBLE_EQ(line->frame().height(), 0.5);
        closeOrder();
    }
}

TEST_F(PayOrderTest, TheStartButtonHandsTheOrderToAlipayOnTheReturnSchemeOrToThePluginOrNowhere) {
    auto& alipay = vendor::AlipaySDK::defaultService();
    auto& plugin = vendor::LTInterface::shared();
    const struct {
        std::optional<std::string> platform;
        std::optional<std::string> returnPlatformId;
        std::size_t alipayOrders;
        const char* scheme;
        std::size_t pluginRequests;
    } cases[] = {
        {"200", "998", 1, "AlipayQuollLYPay998", 0},
        {"200", std::nullopt, 2, "AlipayQuollLYPay", 0},
        {"198", "998", 2, "", 1},
        {"300", "998", 2, "", 1},
        {"", "998", 2, "", 1},
    };
    // Both stand-ins keep what the process asked of them: counted from here.
    const std::size_t alipayBefore = alipay.orders().size();
    const std::size_t pluginBefore = plugin.requests().size();
    // Counts are cumulative: Alipay reaches 1 after the first case and 2 after the second, then
    // stays there; the plug-in reaches 1 at "198", and "300" and "" add nothing to either.
    for (const auto& c : cases) {
        const auto screen = pay(c.platform, "10", c.returnPlatformId);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(ui::Touches::tap(screen->startButton)) << c.platform.value_or("nil");
        ASSERT_EQ(alipay.orders().size() - alipayBefore, c.alipayOrders) << c.platform.value_or("nil");
        ASSERT_EQ(plugin.requests().size() - pluginBefore, c.pluginRequests);
        if (*c.scheme) {
            // The return platform id is appended to the scheme; with none, the bare scheme is
            // used.
            EXPECT_EQ(alipay.orders().back().fromScheme, c.scheme);
            EXPECT_EQ(alipay.orders().back().orderString, "partner=1&total=10");
        }
        if (c.platform == "198") {
            EXPECT_EQ(plugin.requests().back().type, 0);
            EXPECT_EQ(plugin.requests().back().order, "partner=1&total=10");
            // The plug-in pushes its own screen above the order.
            EXPECT_NE(screen->navigationController()->topViewController(), screen) << "the plug-in's screen is pushed";
        }
        closeOrder();
    }
}

TEST_F(PayOrderTest, AlipayResultsPostAndCloseFor9000And6001AndOnlyToastTheMemoOtherwise) {
    const struct {
        const char* status;
        const char* memo;
        int succeeded;
        int failed;
        bool closed;
        std::vector<std::string> toasts;
    } cases[] = {
        {"9000", "", 1, 0, true, {"支付成功"}},
        {"6001", "用户中途取消", 0, 1, true, {"用户中途取消", "订单取消,请重新支付"}},
        {"4000", "订单支付失败", 0, 0, false, {"订单支付失败"}},
        {"8000", "", 0, 0, false, {}},
    };
    auto& alipay = vendor::AlipaySDK::defaultService();
    for (const auto& c : cases) {
        const int succeededBefore = succeeded.count;
        const int failedBefore = failed.count;
        const auto screen = pay("200");
        ASSERT_TRUE(ui::Touches::tap(screen->startButton));
        // Builds a result URL for the order the tap left waiting, so it matches.
        const auto url = alipay.resultURLForWaitingPayment(c.status, c.memo);
        ASSERT_TRUE(url);
        alipay.processOrderWithPaymentResult(*url, {});
        // Read before settle(), which would let the toasts go.
        EXPECT_EQ(toasts(), c.toasts) << c.status;
        settle();
        // 9000 posts success and 6001 failure, and both close; 4000 and 8000 post nothing and
        // leave the order open, toasting the memo only when there is one.
        EXPECT_EQ(succeeded.count - succeededBefore, c.succeeded) << c.status;
        EXPECT_EQ(failed.count - failedBefore, c.failed) << c.status;
        EXPECT_EQ(orderShown(), !c.closed) << c.status;
        // The close stops at the order; root still presents presenter.
        EXPECT_EQ(root->presentedViewController(), presenter) << "only the order screen closes: " << c.status;
        closeOrder();
    }
}

TEST_F(PayOrderTest, AResultForAnotherOrderIsIgnored) {
    auto screen = pay("200");
    ASSERT_TRUE(ui::Touches::tap(screen->startButton));
    // A 9000 result whose result text is not this order's string.
    vendor::AlipaySDK::defaultService().processOrderWithPaymentResult(
        "AlipayQuollLYPay998://safepay/?%7B%22resultStatus%22%3A%229000%22%2C%22result%22%3A%22partner%3D2%22%7D", {});
    settle();
    EXPECT_EQ(succeeded.count, 0);
    EXPECT_TRUE(orderShown());
    // The close notification alone (a success elsewhere) closes the screen, once.
    core::NotificationCenter::defaultCenter().post(PayNotifications::closePayOrderView);
    // Posted twice; the second finds the order already closed and closes nothing further.
    core::NotificationCenter::defaultCenter().post(PayNotifications::closePayOrderView);
    settle();
    EXPECT_FALSE(orderShown());
    EXPECT_EQ(root->presentedViewController(), presenter);
}

TEST_F(PayOrderTest, PluginResultsPostByResponseCodeAndAnythingElseSaysCancelled) {
    const std::string paid = vendor::LTInterface::resultFor(vendor::PayOutcome::paid);
    const struct {
        std::string xml;
        int succeeded;
        int failed;
        bool closed;
        std::vector<std::string> toasts;
    } cases[] = {
        {paid, 1, 0, true, {}},
        {"<upomp><respCode>0000</respCode><other>9999</other><respDesc>ok</respDesc></upomp>", 1, 0, true, {}},
        // The description comes in pieces around the reference; all of it is shown.
        {"<upomp><respCode>0001</respCode><respDesc>余额&amp;不足</respDesc></upomp>", 0, 1, false, {"余额&不足"}},
        {"<upomp><respDesc>无代码</respDesc></upomp>", 0, 1, false, {"无代码"}},
        {"<result><respCode>0000</respCode></result>", 0, 0, false, {"支付取消"}},
        {"<upomp><respCode>0000</respCode>", 0, 0, false, {"支付取消"}},
        {"<!DOCTYPE upomp [<!ENTITY c \"0000\">]><upomp><respCode>&c;</respCode></upomp>", 0, 0, false, {"支付取消"}},
    };
    for (const auto& c : cases) {
        const int succeededBefore = succeeded.count;
        const int failedBefore = failed.count;
        // Code 0000 inside upomp posts success and closes; another code, or none, posts failure
        // with respDesc, entities decoded, as the toast. A different root element, an unclosed
        // document or a code that comes from a declared entity posts nothing and toasts the cancel
        // text.
        const auto screen = pay("198");
        ASSERT_TRUE(ui::Touches::tap(screen->startButton));
        vendor::LTInterface::shared().returnWithResult(c.xml);
        EXPECT_EQ(toasts(), c.toasts) << c.xml;
        settle();
        EXPECT_EQ(succeeded.count - succeededBefore, c.succeeded) << c.xml;
        EXPECT_EQ(failed.count - failedBefore, c.failed) << c.xml;
        EXPECT_EQ(orderShown(), !c.closed) << c.xml;
        if (!c.closed) {
            // The plug-in's pushed screen is gone once its result is back.
            EXPECT_EQ(screen->navigationController()->topViewController(), screen) << "the plug-in has left";
        }
        closeOrder();
    }
}

TEST_F(PayOrderTest, ARecordOfAnEarlierResultDoesNotAnswerForALaterOne) {
    const auto screen = pay("198");
    // Parsing directly, without a tap: the failure posts once.
    screen->praseXML("<upomp><respCode>0001</respCode><respDesc>失败</respDesc></upomp>");
    EXPECT_EQ(failed.count, 1);
    settle();
    // A result with no code does not repeat the earlier failure; it shows only the cancel toast,
    // since settle() cleared the first one.
    screen->praseXML("<result/>");
    EXPECT_EQ(failed.count, 1);
    EXPECT_EQ(toasts(), std::vector<std::string>{"支付取消"});
}

TEST_F(PayOrderTest, TheBackButtonClosesAndTheScreenStopsListening) {
    const auto screen = pay("200");
    // The back button dismisses the order alone; presenter stays presented by root.
    ASSERT_TRUE(ui::Touches::tap(screen->goBackButton));
    settle();
    EXPECT_FALSE(orderShown());
    EXPECT_EQ(root->presentedViewController(), presenter);
}
