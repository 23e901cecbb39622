// The order screen: what it shows of the current order, what "pay" tells the channels, and closing.
#include <gtest/gtest.h>

#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/paycentre/OrderModel.h"
#include "sdk/paycentre/OrderNotifications.h"
#include "sdk/paycentre/OrderViewController.h"
#include "tests/sdk/core/SdkTestSettings.h"
#include "tests/support/NotificationCounter.h"

namespace {

using testsupport::NotificationCounter;

class OrderViewControllerTest : public ::testing::Test {
protected:
    // The window is shown with a full-size channel view in it, for the tests that lay the order
    // screen over a channel.
    void SetUp() override {
        sdktest::useSdkSettings();
        ui::Screen::mainScreen().setSize({320, 568});
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        channelView = std::make_shared<ui::View>(window->bounds());
        window->addSubview(channelView);
    }

    static std::shared_ptr<OrderViewController> showOrder(const char* reply) {
        return showOrderOver(nullptr, reply);
    }
    static std::shared_ptr<OrderViewController> showOrderOver(const std::shared_ptr<ui::View>& parent,
                                                              const char* reply) {
        // Replaces the current order with one parsed from the reply text; the screen reads it when
        // its view loads.
        KVRPToolConstants::getInstance().orderModel = std::make_shared<const OrderModel>(*core::parseJson(reply));
        auto screen = std::make_shared<OrderViewController>();
        // With a parent, showOver builds and returns its own controller, and the local one goes
        // unused. Without one, calling view() loads the screen so its labels are filled.
        if (parent) return OrderViewController::showOver(parent);
        screen->view();
        return screen;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> channelView;
};

TEST_F(OrderViewControllerTest, ShowsTheCurrentOrderUnderTheChannelsName) {
    KVRPToolConstants::getInstance().plateName = "支付宝";
    const auto screen = showOrder(R"({"msgcode":1,"orderNo":"A1","paymentPlatform":null,
        "cardType":{"name":"C","point":10,"price":1},"passport":{"account":"u"}})");
    EXPECT_EQ(screen->titleLabel->text(), "支付宝");
    EXPECT_EQ(screen->orderNo->text(), "A1");
    EXPECT_EQ(screen->product->text(), "C");
    EXPECT_EQ(screen->productAccount->text(), "u");
    // A point value of 10 shows as the whole number 10, and a price of 1 shows with two decimals
    // as 1.00.
    EXPECT_EQ(screen->payMoney->text(), "10 栗栗币");
    EXPECT_EQ(screen->needPayMoney->text(), "1.00 元");
    EXPECT_EQ(screen->view()->frame(), (ui::Rect{0, 0, 320, 568}));
}

TEST_F(OrderViewControllerTest, AmountsAreCutAndRoundedAsShown) {
    struct Case {
        const char* cardType;
        const char* coins;
        const char* yuan;
    };
    // 9.9 points are cut to 9, while a price of 0.295 is rounded to 0.30. Strings such as "30" and
    // "29.99" are read as numbers. A null cardType shows zeros. A point value of 1e20 is clamped
    // to 2147483647.
    const Case cases[] = {
        {R"({"point":9.9,"price":0.295})", "9 栗栗币", "0.30 元"},
        {R"({"point":"30","price":"29.99"})", "30 栗栗币", "29.99 元"},
        {R"(null)", "0 栗栗币", "0.00 元"},
        {R"({"point":1e20,"price":0.1})", "2147483647 栗栗币", "0.10 元"},
    };
    for (const auto& c : cases) {
        // Every case has paymentPlatform named "P", so the product shown is P whatever the card
        // type.
        const auto screen = showOrder((std::string(R"({"paymentPlatform":{"name":"P"},"cardType":)") + c.cardType + "}").c_str());
        EXPECT_EQ(screen->payMoney->text(), c.coins) << c.cardType;
        EXPECT_EQ(screen->needPayMoney->text(), c.yuan) << c.cardType;
        EXPECT_EQ(screen->product->text(), "P");
    }
}

TEST_F(OrderViewControllerTest, PayPostsTheChosenChannelsNotification) {
    const auto screen = showOrder("{}");
    // Plate ids and the channel notification the pay button is expected to post. Both 100 and 181
    // lead to the SIM-card view.
    const std::pair<int, const char*> cases[] = {
        {200, OrderNotifications::loadAlipayClientView}, {198, OrderNotifications::loadYinLianView},
        {171, OrderNotifications::loadAliWebView},       {188, OrderNotifications::loadCaiFuTongView},
        {203, OrderNotifications::loadSfddPayView},      {100, OrderNotifications::loadSimCardView},
        {181, OrderNotifications::loadSimCardView},      {197, OrderNotifications::loadCreditCardView},
    };
    for (const auto& [plateId, name] : cases) {
        NotificationCounter counter(name);
        KVRPToolConstants::getInstance().currPlateId = plateId;
        screen->payBtn->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        EXPECT_EQ(counter.count, 1) << plateId;
    }
    // Fresh counters for every channel name, so the unknown plate 999 can be shown to post none of
    // them.
    std::vector<std::unique_ptr<NotificationCounter>> all;
    for (const auto& [plateId, name] : cases) all.push_back(std::make_unique<NotificationCounter>(name));
    KVRPToolConstants::getInstance().currPlateId = 999;
    screen->goPayment();
    for (const auto& counter : all) EXPECT_EQ(counter->count, 0);
}

TEST_F(OrderViewControllerTest, LiesOverTheChannelUntilBackAndThenLetsGo) {
    // The test keeps only a weak pointer, so the screen is alive only while something else holds
    // it.
    std::weak_ptr<OrderViewController> weak = showOrderOver(channelView, R"({"orderNo":"A1"})");
    ASSERT_FALSE(weak.expired()) << "the shown screen keeps itself";
    const auto shown = weak.lock();
    EXPECT_EQ(channelView->subviews().back(), shown->view());
    shown->backBtn->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(shown->view()->superview());
    // After back, the view has left its parent and the controller has dropped its hold on itself,
    // leaving the test's reference as the only one.
    EXPECT_EQ(shown.use_count(), 1) << "only this test holds it now";
}

TEST_F(OrderViewControllerTest, LetsGoWhenTheChannelScreenLeavesTheWindow) {
    std::weak_ptr<OrderViewController> weak = showOrderOver(channelView, "{}");
    // Removing the channel view from the window is enough for the laid-over screen to be released.
    channelView->removeFromSuperview();
    EXPECT_TRUE(weak.expired());
}

}  // namespace
