/*
 * Tests the bank-card channel screen presented inside a navigation controller with its bar hidden,
 * against scripted card and order routes for plate 198 and the shared payment plug-in. A card with
 * MONEY 1 is the unit card: it gets no button and is what typed amounts are ordered in, while the
 * other cards fill the amount grid. order() sends the order and returns the order screen laid on
 * top, or null when the order was refused; payInPlugin taps pay there and feeds a result back from
 * the plug-in. The end counters, closed, succeeded and failed, show whether a result closed the
 * channel.
 */
#include "sdk/channels/YinLianPayViewController.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Touches.h"
#include "platform/vendor/LTInterface.h"
#include "sdk/paycentre/CaptchaRow.h"
#include "sdk/paycentre/OrderViewController.h"
#include "tests/sdk/channels/ChannelTestFixture.h"

namespace {

using channeltest::ChannelTest;
using channeltest::field;
using channeltest::ScriptedReply;
using vendor::LTInterface;
using vendor::PayOutcome;
using Screen = YinLianPayViewController;

// The list is queried for plate 198, matching the plate set in SetUp.
constexpr const char* kCardsPath = "/payweb/m/ajax/cards/query/37/198";
constexpr const char* kOrderPath = "/payweb/app/300/9/order/create";

// The unit card (MONEY 1) first, then two amount cards.
const char* const kCards = R"({"code":1,"cards":[
  {"ID":9,"PRICE":1,"MONEY":1,"CURRENCY_NAME":"栗栗币","CARD_NAME":"单位卡","PLATMENT_ID":"U9"},
  {"ID":11,"PRICE":10,"MONEY":10,"CURRENCY_NAME":"栗栗币","CARD_NAME":"10元卡","PLATMENT_ID":"P11"},
  {"ID":12,"PRICE":20,"MONEY":20,"CURRENCY_NAME":"栗栗币","CARD_NAME":"20元卡","PLATMENT_ID":"P12"}]})";

// The string under paymentParams is what the plug-in is handed, unchanged, when pay is tapped.
const char* const kCreated = R"({"msgcode":1,"orderNo":"Y1","paymentPlatform":{"name":"银联"},
  "cardType":{"name":"10元卡","point":10,"price":10},"passport":{"account":"demo01"},
  "paymentParams":{"unionMobilePayImprestSubmit":"<upomp><merchantOrderId>Y1</merchantOrderId></upomp>"}})";

// The screen as the pay centre shows it: the root of a bar-less navigation controller it presents.
class YinLianTest : public ChannelTest, protected channeltest::PaymentEndCounters {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        // The plate is set before any screen is built, since the card path ends with it.
        KVRPToolConstants::getInstance().currPlateId = 198;
        server.route("POST", kCardsPath, ScriptedReply().withBody(kCards));
        server.route("POST", kOrderPath, ScriptedReply().withBody(kCreated));
    }

    // Presented the way the pay centre shows it; the wait is for the card list.
    std::shared_ptr<Screen> present() {
        auto screen = std::make_shared<Screen>();
        auto navigation = std::make_shared<ui::NavigationController>(screen);
        navigation->setNavigationBarHidden(true);
        root->presentViewController(navigation, false);
        EXPECT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
        return screen;
    }

    // Sends the order and waits for the order screen.
    std::shared_ptr<OrderViewController> order(const std::shared_ptr<Screen>& screen) {
        screen->startYinLianPay();
        EXPECT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
        return std::dynamic_pointer_cast<OrderViewController>(
            screen->view()->subviews().back()->viewController());
    }

    // What the plug-in, one per process, was asked since the test began.
    std::vector<LTInterface::Request> pluginRequests() const {
        // The plug-in's request log lives for the whole process, so only the part added since this
        // fixture was built is returned.
        const auto& all = LTInterface::shared().requests();
        return {all.begin() + static_cast<std::ptrdiff_t>(pluginRequestsBefore), all.end()};
    }

    // "Pay" on the order screen, then the person's choice in the plug-in.
    void payInPlugin(const std::shared_ptr<OrderViewController>& orderScreen, PayOutcome outcome) {
        ASSERT_TRUE(ui::Touches::tap(orderScreen->payBtn));
        // The plug-in is made to return the outcome's result, and a second of settling lets the
        // screen act on it.
        LTInterface::shared().returnWithResult(LTInterface::resultFor(outcome));
        settle(1.0);
    }

    // Read as the fixture is built, before the test body sends anything to the plug-in.
    const std::size_t pluginRequestsBefore = LTInterface::shared().requests().size();
};

}  // namespace

TEST_F(YinLianTest, ATypedAmountIsOrderedAsUnitCardsAndAPaidPluginClosesEverythingOnce) {
    const auto screen = present();
    EXPECT_EQ(screen->uiLabelAccount->text(), "demo01");
    // The unit card has no button, so the first amount card, 10, is the one chosen on open.
    EXPECT_FALSE(screen->view()->viewWithTag(9)) << "the unit card has no button";
    EXPECT_EQ(screen->uiLablePayValue->text(), "10.00");
    ASSERT_TRUE(screen->pmoneyTextfile);
    screen->pmoneyTextfile->setText("25");
    const auto orderScreen = order(screen);
    ASSERT_TRUE(orderScreen);
    const auto sent = server.requestsFor(kOrderPath).back();
    EXPECT_EQ(field(sent, "productName"), "栖市");
    // A typed 25 is ordered as 25 unit cards: the unit card's ID with amount 25, though paymentId
    // comes from the chosen amount card, P11.
    EXPECT_EQ(field(sent, "cardTypeId"), "9");
    EXPECT_EQ(field(sent, "paymentId"), "P11");
    EXPECT_EQ(field(sent, "amount"), "25");
    // The order screen shows the typed amount both as points and as money with two decimals.
    EXPECT_EQ(orderScreen->product->text(), "栖市25元");
    EXPECT_EQ(orderScreen->payMoney->text(), "25 栗栗币");
    EXPECT_EQ(orderScreen->needPayMoney->text(), "25.00 元");

    KVRPToolConstants::getInstance().plateName = "银联卡";
    ASSERT_TRUE(ui::Touches::tap(orderScreen->payBtn));
    const auto requests = pluginRequests();
    ASSERT_EQ(requests.size(), 1u);
    // One plug-in request of type 0 carries the order string from paymentParams.
    EXPECT_EQ(requests[0].type, 0);
    EXPECT_EQ(requests[0].order, "<upomp><merchantOrderId>Y1</merchantOrderId></upomp>");
    EXPECT_NE(screen->navigationController()->topViewController(), screen) << "the plug-in's screen is pushed";

    LTInterface::shared().returnWithResult(LTInterface::resultFor(PayOutcome::paid));
    // The clock is moved a second and the loop drained before the counts are read, so a paid
    // result ends the channel exactly once.
    testsupport::manualClock().advance(1.0);
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(closed.count, 1);
    EXPECT_EQ(succeeded.count, 1);
    EXPECT_EQ(failed.count, 0);
    EXPECT_FALSE(orderScreen->view()->superview());
    EXPECT_FALSE(root->presentedViewController()) << "the channel is dismissed";
}

TEST_F(YinLianTest, AnUnpaidResultOnlySaysWhyAndLeavesBothScreens) {
    const struct {
        const char* result;
        const char* toast;
    } cases[] = {
        {"<upomp><respCode>0001</respCode><respDesc>余额不足</respDesc></upomp>", "余额不足"},
        {"<other><respCode>0000</respCode></other>", "支付取消"},
        {"<upomp><respCode>0000</respCode>", "支付取消"},
    };
    const auto screen = present();
    const auto orderScreen = order(screen);
    ASSERT_TRUE(orderScreen);
    // With no typed amount, the order uses the chosen amount card, 11.
    EXPECT_EQ(field(server.requestsFor(kOrderPath).back(), "cardTypeId"), "11") << "the chosen card without a typed amount";
    for (const auto& c : cases) {
        screen->returnWithResult(c.result);
        EXPECT_EQ(lastToast(), c.toast) << c.result;
        EXPECT_TRUE(orderScreen->view()->superview());
        EXPECT_TRUE(root->presentedViewController());
        settle();
    }
    // A cancelled plug-in ends nothing and keeps the channel presented.
    payInPlugin(orderScreen, PayOutcome::cancelled);
    EXPECT_EQ(closed.count + succeeded.count + failed.count, 0);
    EXPECT_TRUE(root->presentedViewController());
}

TEST_F(YinLianTest, ATypedAmountClearedAgainLeavesNothingToPayEvenWithoutAmountButtons) {
    // With only the unit card there are no grid buttons, so the typed amount is the only source of
    // a value.
    server.route("POST", kCardsPath, ScriptedReply().withBody(R"({"code":1,"cards":[
      {"ID":9,"PRICE":1,"MONEY":1,"CURRENCY_NAME":"栗栗币","CARD_NAME":"单位卡","PLATMENT_ID":"U9"}]})"));
    const auto screen = present();
    ASSERT_TRUE(screen->gridButtons().empty());
    auto& amount = *screen->pmoneyTextfile;
    // The field's delegate methods are called directly, as a begin-and-end pair around each edit.
    screen->textFieldDidBeginEditing(amount);
    amount.setText("25");
    screen->textFieldDidEndEditing(amount);
    EXPECT_EQ(screen->uiLablePayValue->text(), "25.00");
    screen->textFieldDidBeginEditing(amount);
    amount.setText("");
    screen->textFieldDidEndEditing(amount);
    // Clearing the amount leaves 0.00, and pay is then refused with no order sent.
    EXPECT_EQ(screen->uiLablePayValue->text(), "0.00");
    screen->startYinLianPay();
    EXPECT_EQ(lastToast(), "请输入充值金额!");
    EXPECT_TRUE(server.requestsFor(kOrderPath).empty());
}

TEST_F(YinLianTest, AnOrderWithoutThePluginsOrderStringStartsNothing) {
    // A created order without the plug-in's string gets the order-failure toast and starts no
    // plug-in request.
    server.route("POST", kOrderPath, ScriptedReply().withBody(R"({"msgcode":1,"orderNo":"Y2","paymentParams":{}})"));
    const auto screen = present();
    const auto orderScreen = order(screen);
    ASSERT_TRUE(orderScreen);
    ASSERT_TRUE(ui::Touches::tap(orderScreen->payBtn));
    EXPECT_TRUE(pluginRequests().empty());
    EXPECT_EQ(lastToast(), "订单生成失败!");
}

TEST_F(YinLianTest, ATypedAmountShowsToPayAsItWillBeCharged) {
    const auto screen = present();
    ASSERT_TRUE(ui::Touches::tap(screen->pmoneyTextfile));
    ASSERT_TRUE(screen->pmoneyTextfile->isFirstResponder());
    ui::Touches::typeText(screen->pmoneyTextfile, "25");
    // The pay label follows the typing before the field ends editing.
    EXPECT_EQ(screen->uiLablePayValue->text(), "25.00") << "while the field is still being edited";
    screen->pmoneyTextfile->resignFirstResponder();
    EXPECT_EQ(screen->uiLablePayValue->text(), "25.00");

    // Only whole yuan are charged: 12.5 has no amount to pay, and pay says why.
    ASSERT_TRUE(ui::Touches::tap(screen->pmoneyTextfile));
    screen->pmoneyTextfile->setText("");
    ui::Touches::typeText(screen->pmoneyTextfile, "12.5");
    screen->pmoneyTextfile->resignFirstResponder();
    // 12.5 is not whole yuan, so the label is left empty and pay gives the whole-yuan refusal.
    EXPECT_EQ(screen->uiLablePayValue->text(), "");
    screen->startYinLianPay();
    EXPECT_EQ(lastToast(), "充值金额须为整数元!");
    EXPECT_TRUE(server.requestsFor(kOrderPath).empty());
}

// Counts the view itself and all its descendants carrying the tag, at any depth.
std::size_t viewsTagged(const ui::View& view, int tag) {
    std::size_t count = view.tag == tag ? 1 : 0;
    for (const auto& subview : view.subviews()) count += viewsTagged(*subview, tag);
    return count;
}

TEST_F(YinLianTest, RefusedOrdersTriedAgainLeaveOneCaptchaRowAskingForTheCaptcha) {
    server.route("POST", kOrderPath, ScriptedReply().withBody(R"({"msgcode":0,"message":"充值卡类型不存在"})"));
    const auto screen = present();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // Each refused order brings a captcha row, and after every retry there is still exactly
        // one captcha field.
        EXPECT_FALSE(order(screen)) << attempt;
        EXPECT_EQ(viewsTagged(*screen->view(), CaptchaRow::kFieldTag), 1u) << attempt;
    }
    ASSERT_TRUE(screen->m_field);
    // The tagged field is the one the screen keeps as m_field, with the captcha placeholder.
    EXPECT_EQ(screen->view()->viewWithTag(CaptchaRow::kFieldTag), screen->m_field);
    EXPECT_EQ(screen->m_field->placeholder, "请输入验证码");
}

// A refused order brings a captcha row; it goes below the amount grid, clear of every control.
TEST_F(YinLianTest, TheCaptchaRowOfARefusedOrderCoversNoOtherControl) {
    // Six cards, none with MONEY 1, so all six get grid buttons; with the four other controls that
    // makes the ten checked below.
    server.route("POST", kCardsPath, ScriptedReply().withBody(R"({"code":1,"cards":[
      {"ID":11,"PRICE":1,"MONEY":10,"CURRENCY_NAME":"栗栗币","CARD_NAME":"a","PLATMENT_ID":"P"},
      {"ID":12,"PRICE":5,"MONEY":50,"CURRENCY_NAME":"栗栗币","CARD_NAME":"b","PLATMENT_ID":"P"},
      {"ID":13,"PRICE":10,"MONEY":100,"CURRENCY_NAME":"栗栗币","CARD_NAME":"c","PLATMENT_ID":"P"},
      {"ID":14,"PRICE":30,"MONEY":300,"CURRENCY_NAME":"栗栗币","CARD_NAME":"d","PLATMENT_ID":"P"},
      {"ID":15,"PRICE":50,"MONEY":500,"CURRENCY_NAME":"栗栗币","CARD_NAME":"e","PLATMENT_ID":"P"},
      {"ID":16,"PRICE":100,"MONEY":1000,"CURRENCY_NAME":"栗栗币","CARD_NAME":"f","PLATMENT_ID":"P"}]})"));
    server.route("POST", kOrderPath, ScriptedReply().withBody(R"({"msgcode":0,"message":"充值卡类型不存在"})"));
    const auto screen = present();
    EXPECT_FALSE(order(screen));
    ASSERT_TRUE(screen->m_field);

    // This local root is the screen's view, not the fixture's root; every rectangle is converted
    // into it.
    const auto root = screen->view();
    const auto inRoot = [&](const std::shared_ptr<ui::View>& view) { return view->convertRect(view->bounds(), root.get()); };
    const auto buttons = screen->gridButtons();
    std::vector<std::shared_ptr<ui::View>> controls(buttons.begin(), buttons.end());
    controls.push_back(screen->pmoneyTextfile);
    controls.push_back(screen->uiBtnPay);
    controls.push_back(screen->uiLablePayValue);
    controls.push_back(screen->uiLabelAccount);
    ASSERT_EQ(controls.size(), 10u);
    // The captcha button is taken as the last subview of the field's parent.
    const auto captchaButton = screen->m_field->superview()->subviews().back();
    for (const auto& captcha : {std::static_pointer_cast<ui::View>(screen->m_field), captchaButton}) {
        const ui::Rect frame = inRoot(captcha);
        EXPECT_LE(frame.maxY(), root->bounds().height()) << "on the screen";
        for (const auto& control : controls) {
            const ui::Rect other = inRoot(control);
            // The comparisons are strict, so rectangles that only share an edge do not count as
            // overlapping.
            const bool overlap = frame.x() < other.maxX() && other.x() < frame.maxX() && frame.y() < other.maxY() &&
                                 other.y() < frame.maxY();
            EXPECT_FALSE(overlap) << "captcha at y " << frame.y() << " over a control at y " << other.y();
        }
    }
}
