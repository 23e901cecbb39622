// The Alipay web-page and TenPay channels against a loopback pay service, with the real web view.
#include "sdk/channels/WebPayChannelViewController.h"

#include <gtest/gtest.h>

#include "platform/device/DeviceInfo.h"
#include "platform/ui/Touches.h"
#include "sdk/channels/AlipayWebpagePayViewController.h"
#include "sdk/channels/CaiFuTongPayViewController.h"
#include "sdk/channels/ChannelScreens.h"
#include "sdk/channels/ChannelViews.h"
#include "sdk/paycentre/OrderNotifications.h"
#include "sdk/paycentre/PayChannelRegistry.h"
#include "sdk/paycentre/OrderViewController.h"
#include "tests/sdk/channels/ChannelTestFixture.h"
#include "tests/support/NotificationCounter.h"

namespace {

using channeltest::json;
using paytest::valueOf;

// Two cards: the second has PRICE 12.5, which is shown with one decimal once chosen, while the
// first's 12 is shown as "12.00".
constexpr const char* kCards = R"({"code":1,"cards":[
    {"ID":21,"MONEY":100,"PRICE":12,"CURRENCY_NAME":"栗栗币","CARD_NAME":"100栗栗币","PLATMENT_ID":"w21"},
    {"ID":22,"MONEY":105,"PRICE":12.5,"CURRENCY_NAME":"栗栗币","CARD_NAME":"105栗栗币","PLATMENT_ID":"w22"}]})";

class WebPayChannelTest : public channeltest::ChannelTest {
protected:
    // Screens are laid over the holder as the pay centre would lay them, cards are set for plates
    // 171 and 188, and the order reply points at a loopback HTML page.
    void SetUp() override {
        ChannelTest::SetUp();
        holder = std::make_shared<ui::View>(window->bounds());
        window->addSubview(holder);
        setCards(171, kCards);
        setCards(188, kCards);
        server.route("GET", "/webpay/page", testsupport::ScriptedReply{}
                                                .withBody("<!doctype html><title>收银台</title><p>pay")
                                                .withContentType("text/html; charset=utf-8"));
        orderWithPage(server.url("/webpay/page"));
    }

    // The order reply's paymentParams become the pay page's query, as the URL checks in the
    // hand-off test show.
    void orderWithPage(const std::string& payUrl) {
        setOrderReply(core::Value{{"msgcode", 1},
                                  {"orderNo", "W1"},
                                  {"payUrl", payUrl},
                                  {"paymentParams", {{"orderNo", "W1"}, {"subject", "100栗栗币 & more"}}}}
                          .dump());
    }

    // Laid over a view of the window, as the pay centre lays it over itself.
    std::shared_ptr<WebPayChannelViewController> open(const WebPayChannel& channel) {
        // The plate is set before the screen is built because the card query's path ends with the
        // current plate.
        KVRPToolConstants::getInstance().currPlateId = channel.plateId;
        auto screen = std::make_shared<WebPayChannelViewController>(channel);
        holder->addSubview(screen->view());
        // The overlay lifting marks the card list as handled.
        EXPECT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
        return screen;
    }
    // startPay sends the order for the chosen card; the second wait is for the order reply.
    std::shared_ptr<WebPayChannelViewController> openWithOrder(const WebPayChannel& channel) {
        auto screen = open(channel);
        screen->startPay();
        EXPECT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
        return screen;
    }

    std::shared_ptr<ui::View> holder;
};

}  // namespace

TEST_F(WebPayChannelTest, CaptionsWaitForTheCardsAndPayingNeedsAChosenCard) {
    // A held reply keeps the card list pending until release(), so the hidden captions can be
    // checked before it arrives.
    server.route("POST", "/payweb/m/ajax/cards/query/37/171", json(kCards).held());
    KVRPToolConstants::getInstance().currPlateId = 171;
    auto screen = std::make_shared<WebPayChannelViewController>(WebPayChannel::alipayWebpage());
    holder->addSubview(screen->view());
    EXPECT_TRUE(screen->uiBtnPay->isHidden());
    EXPECT_TRUE(screen->uiLablePayValue->isHidden());
    server.release();
    ASSERT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
    EXPECT_FALSE(screen->uiBtnPay->isHidden());
    EXPECT_FALSE(screen->uiLabelAccount->isHidden());
    EXPECT_EQ(screen->uiLabelAccount->text(), "demo01");
    EXPECT_EQ(screen->uiLablePayValue->text(), "12.00");
    EXPECT_TRUE(screen->uiBtnPay->isEnabled());
    // The grid at (20, 128); a later pick shows one decimal.
    ASSERT_EQ(screen->gridButtons().size(), 2u);
    EXPECT_EQ(screen->gridButtons()[0]->frame().origin.x, 40);
    ASSERT_TRUE(ui::Touches::tap(screen->gridButtons()[1]));
    EXPECT_EQ(screen->uiLablePayValue->text(), "12.5");
    EXPECT_EQ(screen->gridButtons()[1]->backgroundColor(), ChannelViews::kChosenColor);
    // An unchosen button takes the screen's own background colour.
    EXPECT_EQ(screen->gridButtons()[0]->backgroundColor(), screen->view()->backgroundColor());

    struct Case {
        std::string reply;
        std::string toast;
    };
    // An empty list shows no toast, while a refusal shows the service's message; in both cases pay
    // is visible but disabled, unlike a lost query, which hides it.
    const Case refusals[] = {
        {R"({"code":1,"cards":[]})", ""},
        {R"({"code":0,"message":"渠道维护中"})", "渠道维护中"},
    };
    for (const auto& c : refusals) {
        setCards(188, c.reply);
        const auto refused = open(WebPayChannel::caiFuTong());
        EXPECT_FALSE(refused->uiBtnPay->isHidden()) << c.reply;
        EXPECT_FALSE(refused->uiBtnPay->isEnabled()) << c.reply;
        if (!c.toast.empty()) {
            EXPECT_TRUE(toastShown(c.toast)) << c.reply;
        }
        settle();
    }
}

TEST_F(WebPayChannelTest, LostCardQueryKeepsTheCaptionsHiddenAndTenPayTakesTouchesAgain) {
    for (const WebPayChannel* channel : {&WebPayChannel::alipayWebpage(), &WebPayChannel::caiFuTong()}) {
        // The card list is cut off mid-transfer, which both channels report as a timeout.
        server.route("POST", "/payweb/m/ajax/cards/query/37/" + std::to_string(channel->plateId),
                     json(kCards).droppingAfter(1));
        KVRPToolConstants::getInstance().currPlateId = channel->plateId;
        auto screen = std::make_shared<WebPayChannelViewController>(*channel);
        // Touches are turned off before the query, so the end state shows whether the channel
        // turns them back on after the failure.
        screen->view()->userInteractionEnabled = false;
        holder->addSubview(screen->view());
        ASSERT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
        EXPECT_TRUE(toastShown("网络连接超时!"));
        EXPECT_TRUE(screen->uiBtnPay->isHidden());
        EXPECT_EQ(screen->view()->userInteractionEnabled, channel->reenablesTouchesOnFailure);
        settle();
    }
}

TEST_F(WebPayChannelTest, PayOrdersTheChosenCardAsItStands) {
    const auto screen = openWithOrder(WebPayChannel::caiFuTong());
    // The order uses the first card, chosen on open: its name, ID and PLATMENT_ID, with amount
    // "1".
    const auto order = lastOrder();
    EXPECT_EQ(valueOf(order, "productName"), "100栗栗币");
    EXPECT_EQ(valueOf(order, "cardTypeId"), "21");
    EXPECT_EQ(valueOf(order, "paymentId"), "w21");
    EXPECT_EQ(valueOf(order, "amount"), "1");
    ASSERT_TRUE(screen->orderView);
    // The order screen is laid over the channel screen, and going back removes the channel screen
    // from its holder.
    EXPECT_EQ(screen->orderView->view()->superview(), screen->view());

    screen->backToPayWayWindow();
    EXPECT_EQ(screen->view()->superview(), nullptr);
}

TEST_F(WebPayChannelTest, HandOffShowsThePayPageOverTheOrderScreen) {
    // Counts success notifications across both channels; the page never reports a payment, so the
    // count stays 0.
    testsupport::NotificationCounter succeeded{"quollComrechargesucceed"};
    for (const WebPayChannel* channel : {&WebPayChannel::alipayWebpage(), &WebPayChannel::caiFuTong()}) {
        const auto screen = openWithOrder(*channel);
        ASSERT_TRUE(screen->orderView);
        // Another channel's hand-off is not this screen's.
        core::NotificationCenter::defaultCenter().post(OrderNotifications::loadAlipayClientView);
        EXPECT_FALSE(screen->webPage());
        // goPayment on the order screen is what opens the pay page for this channel.
        screen->orderView->goPayment();
        const auto page = screen->webPage();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->view()->superview(), screen->view());
        EXPECT_EQ(page->titleLabel->text(), channel->pageTitle);
        EXPECT_EQ(page->nibName(), WebViewController::kPhoneNib);
        const std::string prefix = server.url("/webpay/page") + "?";
        // The page address starts with the payUrl and a "?", followed by the order's
        // paymentParams.
        ASSERT_EQ(page->m_url.rfind(prefix, 0), 0u);
        // The subject set in orderWithPage arrives percent-escaped, its space and ampersand
        // included.
        EXPECT_NE(page->m_url.find("subject=100%E6%A0%97%E6%A0%97%E5%B8%81%20%26%20more"), std::string::npos);
        EXPECT_NE(page->m_url.find("orderNo=W1"), std::string::npos);

        // The page loads under the overlay, then the person goes back to the order screen.
        ASSERT_TRUE(waitFor([&] { return !page->webView()->isLoading() && !overlayOn(page->view()); }));
        // The page is fetched once for the web-page channel and twice for the other, as counted
        // here.
        EXPECT_EQ(server.requestsFor("/webpay/page").size(), channel == &WebPayChannel::alipayWebpage() ? 1u : 2u);
        page->goBack();
        EXPECT_EQ(page->view()->superview(), nullptr);
        // Going back leaves the order screen as the channel screen's topmost subview.
        EXPECT_EQ(screen->view()->subviews().back(), screen->orderView->view());
    }
    EXPECT_EQ(succeeded.count, 0);
}

TEST_F(WebPayChannelTest, OnATabletOnlyAlipaysPayPageUsesTheTabletNib) {
    // The device is marked as a tablet; only the web-page channel's page then switches to the
    // tablet nib.
    auto facts = device::DeviceInfo::current();
    facts.isPad = true;
    device::DeviceInfo::setCurrent(facts);
    for (const auto& [channel, nib] : {std::pair{&WebPayChannel::alipayWebpage(), WebViewController::kPadNib},
                                      std::pair{&WebPayChannel::caiFuTong(), WebViewController::kPhoneNib}}) {
        const auto screen = openWithOrder(*channel);
        screen->loadPayMentView();
        ASSERT_TRUE(screen->webPage());
        EXPECT_EQ(screen->webPage()->nibName(), nib);
    }
}

TEST_F(WebPayChannelTest, OnlyWebPagesOpenAndAFailedPageSaysSo) {
    // A non-web payUrl opens no page and gets the order-failure toast.
    orderWithPage("javascript:alert(1)");
    const auto screen = openWithOrder(WebPayChannel::alipayWebpage());
    screen->loadPayMentView();
    EXPECT_FALSE(screen->webPage());
    EXPECT_TRUE(toastShown("订单生成失败!"));
    settle();

    std::string gone;
    {
        // The server closes as the block ends, so its address has nothing listening behind it.
        testsupport::LoopbackServer closed;
        gone = closed.url("/pay");
    }
    orderWithPage(gone);
    const auto unreachable = openWithOrder(WebPayChannel::caiFuTong());
    unreachable->loadPayMentView();
    const auto page = unreachable->webPage();
    ASSERT_TRUE(page);
    // The page still opens, but its load fails with a toast, and the page stays over the channel
    // screen with its overlay gone.
    ASSERT_TRUE(waitFor([&] { return toastShown("页面加载失败"); }));
    EXPECT_FALSE(overlayOn(page->view()));
    EXPECT_EQ(page->view()->superview(), unreachable->view());
}

TEST_F(WebPayChannelTest, EachWebChannelOpensAsTheScreenNamedAfterIt) {
    // The registry maps each plate id and channel name to its own screen class, which keeps that
    // channel's plate.
    ChannelScreens::registerAll();
    const auto alipay =
        std::dynamic_pointer_cast<AlipayWebpagePayViewController>(PayChannelRegistry::makeScreen(171, "支付宝网页"));
    ASSERT_TRUE(alipay);
    EXPECT_EQ(alipay->channel().plateId, 171);
    const auto tenPay = std::dynamic_pointer_cast<CaiFuTongPayViewController>(PayChannelRegistry::makeScreen(188, "财付通"));
    ASSERT_TRUE(tenPay);
    EXPECT_EQ(tenPay->channel().plateId, 188);
}
