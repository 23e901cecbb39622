// The pay centre's Alipay app and web pay channels, end to end against the stand-ins: from the pay
// centre to a paid, cancelled or abandoned payment, with the app's own code and the real web view.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include "platform/core/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"
#include "platform/vendor/AlipaySDK.h"
#include "sdk/channels/AliPayClientViewController.h"
#include "sdk/channels/ChannelScreens.h"
#include "sdk/channels/WebPayChannelViewController.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/QuollUtil.h"
#include "sdk/pay/PayNotifications.h"
#include "sdk/paycentre/OrderNotifications.h"
#include "sdk/paycentre/OrderViewController.h"
#include "sdk/paycentre/PayWayViewController.h"
#include "tests/support/NotificationCounter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/tools/standins/StandinsFixture.h"

namespace {

using testsupport::NotificationCounter;

// Generous: the web pay page loads in the real engine, which a loaded machine slows a great deal.
bool waitFor(const std::function<bool()>& done) { return core::RunLoop::main().runUntil(done, 60.0); }

// Advances the manual clock by the given seconds, then drains the main run loop, so timers and
// queued work due by then have run. The tests call it after each step that schedules UI changes.
void settle(double seconds = 1.0) {
    testsupport::manualClock().advance(seconds);
    core::RunLoop::main().runUntilIdle();
}

// Checks once, without waiting, that no subview of the screen's view has the loading tag. waitFor
// does the polling.
bool loaded(const std::shared_ptr<ui::ViewController>& screen) {
    return !screen->view()->viewWithTag(QuollUtil::kLoadingTag);
}

class PayChannelsAgainstStandinsTest : public standinstest::StandinsFixture {
protected:
    // Registers the channel screens so the pay centre can open them and fixes the screen at 375 by
    // 667. An empty root controller in a visible window gives the tests something to present from.
    void SetUp() override {
        StandinsFixture::SetUp();
        pointTheAppAtTheStandins();
        ChannelScreens::registerAll();
        ui::Screen::mainScreen().setSize({375, 667});
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // The Alipay return scheme checked in the first test ends in this platform id.
        KVRPToolConstants::getInstance().userInfo.platformid = "998";
    }

    // Dismisses whatever root presents and removes every window subview. The subview list is
    // copied first, because removing views changes it during the loop.
    void TearDown() override {
        root->dismissViewControllerAnimated(false);
        for (const auto& view : std::vector(window->subviews())) view->removeFromSuperview();
        settle();
    }

    // The pay centre for the demo account, its channel list loaded.
    std::shared_ptr<PayWayViewController> openPayCentre() {
        EXPECT_TRUE(PayWayViewController::showPayCenter("17088886666", "36", "300", "9", 0, root));
        // settle lets the presentation finish before the presented controller is looked up.
        settle();
        auto payCentre = std::dynamic_pointer_cast<PayWayViewController>(root->presentedViewController());
        EXPECT_TRUE(payCentre);
        if (payCentre) {
            // The wait is made only when the cast worked. Otherwise null is returned, and the
            // caller's ASSERT stops the test.
            EXPECT_TRUE(waitFor([&] { return !payCentre->data.empty(); }));
        }
        return payCentre;
    }

    // The chosen channel's row, as a person taps it.
    static void chooseRow(const std::shared_ptr<PayWayViewController>& payCentre, const std::string& plateId) {
        for (int row = 0; row < static_cast<int>(payCentre->data.size()); ++row) {
            if (payCentre->data[row].plateId == plateId) {
                payCentre->didSelectRowAtIndexPath(*payCentre->tableView, ui::IndexPath::forRow(row, 0));
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no row for channel " << plateId;
    }

    // Pays the first card on the channel screen and waits for the order screen.
    template <class Screen>
    static std::shared_ptr<OrderViewController> orderFirstCard(const std::shared_ptr<Screen>& screen) {
        // Waits for the channel to load and taps pay. It then waits until the loading has ended
        // and the order screen exists, since either alone could come first.
        EXPECT_TRUE(waitFor([&] { return loaded(screen); }));
        EXPECT_FALSE(screen->gridButtons().empty());
        EXPECT_TRUE(ui::Touches::tap(screen->uiBtnPay));
        EXPECT_TRUE(waitFor([&] { return loaded(screen) && screen->orderView; }));
        return screen->orderView;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
    // These counters live for the whole test, so a loop over cases has to reset them itself.
    NotificationCounter succeeded{PayNotifications::rechargeSucceeded};
    NotificationCounter failed{PayNotifications::rechargeFailed};
    NotificationCounter closed{OrderNotifications::closeOrderView};
};

}  // namespace

TEST_F(PayChannelsAgainstStandinsTest, AlipayAppPaymentFromThePayCentreEndsAsTheAlipayAppSays) {
    struct Case {
        const char* status;
        int succeeded, failed;
    };
    // Status 9000 is expected to post one success and 6001 one failure. In both cases the order
    // view closes once.
    for (const Case c : {Case{"9000", 1, 0}, Case{"6001", 0, 1}}) {
        succeeded.count = failed.count = closed.count = 0;
        const auto payCentre = openPayCentre();
        ASSERT_TRUE(payCentre);
        chooseRow(payCentre, "200");
        const auto channel = std::dynamic_pointer_cast<AliPayClientViewController>(payCentre->presentedViewController());
        ASSERT_TRUE(channel);
        const auto order = orderFirstCard(channel);
        ASSERT_TRUE(order);
        EXPECT_EQ(order->titleLabel->text(), "支付宝");
        EXPECT_EQ(order->productAccount->text(), "17088886666");
        EXPECT_EQ(order->needPayMoney->text(), "1.00 元");

        ASSERT_TRUE(ui::Touches::tap(order->payBtn));
        auto& alipay = vendor::AlipaySDK::defaultService();
        // Tapping pay hands the order to the Alipay SDK and leaves a payment waiting. The order
        // string must carry this order's number as out_trade_no.
        ASSERT_TRUE(alipay.isPaymentWaiting());
        EXPECT_NE(alipay.orders().back().orderString.find("out_trade_no=\"" + order->orderNo->text() + "\""),
                  std::string::npos);
        EXPECT_EQ(alipay.orders().back().fromScheme, "AlipayQuollLYPay998");
        // The result URL for the waiting payment, with the case's status, is fed back as if the
        // Alipay app had returned. The message text is the same in both cases.
        alipay.processOrderWithPaymentResult(*alipay.resultURLForWaitingPayment(c.status, "用户中途取消"), {});
        settle();

        EXPECT_EQ(succeeded.count, c.succeeded) << c.status;
        EXPECT_EQ(failed.count, c.failed) << c.status;
        EXPECT_EQ(closed.count, 1) << c.status;
        // The order screen and the channel are gone; the pay centre shows again.
        EXPECT_EQ(order->view()->superview(), nullptr) << c.status;
        EXPECT_EQ(payCentre->presentedViewController(), nullptr) << c.status;
        EXPECT_EQ(root->presentedViewController(), payCentre) << c.status;
        // Closes the pay centre so that the next case opens a fresh one from root.
        payCentre->backToMainWindow();
        settle();
    }
}

TEST_F(PayChannelsAgainstStandinsTest, WebPayPagePaysOrIsLeftAndTheScreensCloseThemselves) {
    const auto payCentre = openPayCentre();
    ASSERT_TRUE(payCentre);
    struct Case {
        int plateId;
        const char* name;
        const char* provider;
        bool pays;
    };
    // Plate 171 pays on the page and 188 is left unpaid, so leaving without paying is covered as
    // well as paying.
    for (const Case c : {Case{171, "支付宝网页", "支付宝", true}, Case{188, "财付通", "财付通", false}}) {
        // These channels have no row of the list; their openers lay the screen over the pay centre.
        auto& state = KVRPToolConstants::getInstance();
        // The plate id and name go into the shared constants before the opener is called. The
        // order title checked below shows that name.
        state.currPlateId = c.plateId;
        state.plateName = c.name;
        if (c.plateId == 171) payCentre->alipayWebpagePay("");
        else payCentre->CaiFuTongPay("");
        // These openers keep the channel in pSubPayViewController instead of presenting it, so its
        // view sits beside the pay centre's in the same superview.
        const auto channel = std::dynamic_pointer_cast<WebPayChannelViewController>(payCentre->pSubPayViewController);
        ASSERT_TRUE(channel) << c.name;
        EXPECT_EQ(channel->view()->superview(), payCentre->view()->superview()) << c.name;
        const auto order = orderFirstCard(channel);
        ASSERT_TRUE(order) << c.name;
        EXPECT_EQ(order->titleLabel->text(), c.name);

        ASSERT_TRUE(ui::Touches::tap(order->payBtn));
        const auto page = channel->webPage();
        ASSERT_TRUE(page) << c.name;
        auto& web = *page->webView();
        // The page runs in the real web view. It counts as ready only when the engine has stopped
        // loading and the page's loading tag is gone.
        ASSERT_TRUE(waitFor([&] { return !web.isLoading() && loaded(page); })) << c.name;
        EXPECT_EQ(web.stringByEvaluatingJavaScriptFromString("document.title"), c.provider);
        // The page must show the same order number as the order screen, so the order has reached
        // the pay service.
        EXPECT_NE(web.stringByEvaluatingJavaScriptFromString("document.getElementById('order').textContent")
                      .find(order->orderNo->text()),
                  std::string::npos);
        if (c.pays) {
            web.stringByEvaluatingJavaScriptFromString("document.getElementById('pay').click()");
            // Clicking pay loads a new page. The result element exists only on that answered page,
            // so both the loading state and the element are polled.
            ASSERT_TRUE(waitFor([&] {
                return !web.isLoading() &&
                       web.stringByEvaluatingJavaScriptFromString("document.getElementById('result') ? 'paid' : ''") == "paid";
            }));
        }

        // The person leaves the page, the order screen and the channel by their back buttons.
        ASSERT_TRUE(ui::Touches::tap(page->backButton));
        EXPECT_EQ(page->view()->superview(), nullptr);
        // Closing the page leaves the order screen as the channel view's topmost subview.
        EXPECT_EQ(channel->view()->subviews().back(), order->view());
        ASSERT_TRUE(ui::Touches::tap(order->backBtn));
        ASSERT_TRUE(ui::Touches::tap(channel->view()->viewWithTag(1013)));
        EXPECT_EQ(channel->view()->superview(), nullptr);
        EXPECT_EQ(root->presentedViewController(), payCentre);
    }
    // The web pages' outcome is not the app's to know.
    EXPECT_EQ(succeeded.count + failed.count + closed.count, 0);
}

TEST_F(PayChannelsAgainstStandinsTest, WebPayPageShowsTheOrderEscapedAndOnlyForItsChannels) {
    httplib::Client http(server->origin());
    // The order number arrives URL-encoded as <b>"x, and the page must show it escaped rather than
    // as markup.
    const auto page = http.Get("/pay/web?orderNo=%3Cb%3E%22x&channel=188");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("财付通收银台"), std::string::npos);
    EXPECT_NE(page->body.find("&lt;b&gt;&quot;x"), std::string::npos);
    EXPECT_EQ(page->body.find("<b>\"x"), std::string::npos);
    // Posting an order with channel 171 answers the paid page.
    const auto paid = http.Post("/pay/web", "orderNo=A1&channel=171", "application/x-www-form-urlencoded");
    ASSERT_TRUE(paid);
    EXPECT_NE(paid->body.find("付款成功"), std::string::npos);
    // Channel 200 is the app channel of the first test, not a web one, so the page route answers
    // 404 for it.
    EXPECT_EQ(http.Get("/pay/web?orderNo=A1&channel=200")->status, 404);
}
