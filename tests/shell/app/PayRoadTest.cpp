// The pay road end to end: an operator page in the web container starts a payment through the
// bridge, the SDK shows the order, the Alipay app answers through the app's URL handler, and every
// open page is told.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Touches.h"
#include "platform/vendor/AlipaySDK.h"
#include "sdk/pay/payOrderViewController.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/CustomNavigationController.h"
#include "shell/web/AdWebViewController.h"
#include "shell/web/QuollWebView.h"
#include "tests/shell/app/AppFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The page gathers each code it is told in paid, in order, so a test can read back what the app
// sent to that page.
constexpr const char* kPage =
    "<title>充值</title><script>var paid = [];"
    "function OnQuollVorndalinPay(code) { paid.push(code); }</script>";

// The app launched with two operator pages open, one in each of two tabs; the loopback server is
// the operator's trusted host.
class PayRoadTest : public testsupport::AppTest {
protected:
    // After launch, tab 1 is selected and one page opens on each of two navigation stacks, so the
    // result has to reach a page outside the paying stack.
    void SetUp() override {
        AppTest::SetUp();
        server.route("GET", "/pay.html", testsupport::ScriptedReply{}.withBody(kPage).withContentType("text/html; charset=utf-8"));
        ASSERT_TRUE(launch());
        app->tb()->setSelectedIndex(1);
        payingPage = open(app->nav1());
        otherPage = open(app->nav2());
    }

    std::shared_ptr<AdWebViewController> open(const std::shared_ptr<ui::NavigationController>& stack) {
        auto container = std::make_shared<AdWebViewController>("充值");
        container->requestURLString = server.url("/pay.html");
        stack->pushViewController(container, false);
        container->view();
        // A page counts as ready only when its web view stopped loading, the container's loading
        // count is back to 0 and its script has run, shown by the title.
        EXPECT_TRUE(waitFor([&] {
            return !container->easyWebView()->isLoading() && container->loadingCount == 0 && js(container, "document.title") == "充值";
        }));
        return container;
    }

    static std::string js(const std::shared_ptr<AdWebViewController>& container, const std::string& script) {
        return container->easyWebView()->stringByEvaluatingJavaScriptFromString(script);
    }

    // The page starts an Alipay payment; answers the order screen it brought up.
    std::shared_ptr<payOrderViewController> startPayment() {
        // The bridge call carries account, product, order number, amount and order string, then
        // one more argument; the order screen shows the first four and the SDK gets the order
        // string.
        js(payingPage, "PerchNookInterface.quollVorndalinPay('13800000000', '流量包', 'N7', '30.00', 'partner=7&total=30', '200')");
        // Answers null when nothing was presented on the first stack, so callers fail on their
        // assertion instead of tapping nothing.
        auto screen = std::dynamic_pointer_cast<payOrderViewController>(app->nav1()->presentedViewController());
        if (!screen) return nullptr;
        // Tapping start hands the order to the Alipay SDK, which keeps the payment waiting for an
        // answer.
        EXPECT_TRUE(ui::Touches::tap(screen->startButton));
        return screen;
    }

    static void settle() {
        // Three seconds on the manual clock and an idle run loop give the answer time to reach
        // both pages and close the order screen.
        testsupport::manualClock().advance(3.0);
        core::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<AdWebViewController> payingPage;
    std::shared_ptr<AdWebViewController> otherPage;
};

}  // namespace

TEST_F(PayRoadTest, APaidOrCancelledPaymentIsToldToEveryOpenPage) {
    const struct {
        const char* status;
        // The pages keep their paid list across both passes: 9000 is told as 0, then 6001 adds 1,
        // giving 0,1.
        const char* told;
    } cases[] = {{"9000", "0"}, {"6001", "0,1"}};
    for (const auto& c : cases) {
        const auto screen = startPayment();
        ASSERT_TRUE(screen) << c.status;
        EXPECT_EQ(screen->orderNo->text(), "N7");
        EXPECT_EQ(screen->product->text(), "流量包");
        EXPECT_EQ(screen->productAccount->text(), "13800000000");
        EXPECT_EQ(screen->needPayMoney->text(), "30.00 元");
        auto& alipay = vendor::AlipaySDK::defaultService();
        ASSERT_EQ(alipay.orders().back().orderString, "partner=7&total=30");
        // The SDK must call back through the app's own URL scheme, read from settings.
        EXPECT_EQ(alipay.orders().back().fromScheme, core::Settings::shared().text("app.urlScheme"));

        EXPECT_TRUE(alipay.answer(c.status));
        settle();
        EXPECT_EQ(js(payingPage, "paid.join(',')"), c.told) << c.status;
        EXPECT_EQ(js(otherPage, "paid.join(',')"), c.told) << c.status;
        EXPECT_FALSE(app->nav1()->presentedViewController()) << "the order screen closed: " << c.status;
    }
}

TEST_F(PayRoadTest, AResultFromAnotherApplicationIsIgnored) {
    const auto screen = startPayment();
    ASSERT_TRUE(screen);
    auto& alipay = vendor::AlipaySDK::defaultService();
    // A result URL for the waiting payment, delivered as if from another application, is refused:
    // no page is told, the order screen stays and the payment still waits.
    const auto forged = alipay.resultURLForWaitingPayment("9000");
    ASSERT_TRUE(forged);
    EXPECT_FALSE(ui::Application::sharedApplication().deliverOpenURL(*forged, "com.example.other"));
    settle();
    EXPECT_EQ(js(payingPage, "paid.length"), "0");
    EXPECT_EQ(js(otherPage, "paid.length"), "0");
    EXPECT_EQ(app->nav1()->presentedViewController(), screen);
    EXPECT_TRUE(alipay.isPaymentWaiting());

    // The real answer still counts afterwards.
    EXPECT_TRUE(alipay.answer("9000"));
    EXPECT_EQ(js(payingPage, "paid.join(',')"), "0");
}
