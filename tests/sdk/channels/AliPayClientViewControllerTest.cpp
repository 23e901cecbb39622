// The Alipay app channel against a loopback pay service and the Alipay SDK stand-in.
#include "sdk/channels/AliPayClientViewController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/ui/Touches.h"
#include "platform/vendor/AlipaySDK.h"
#include "sdk/channels/ChannelNib.h"
#include "sdk/paycentre/OrderViewController.h"
#include "tests/sdk/channels/ChannelTestFixture.h"

namespace {

using channeltest::json;
using paytest::valueOf;

// The unit card 9 first, then two cards on offer.
constexpr const char* kCards = R"({"code":1,"cards":[
    {"ID":9,"MONEY":1,"PRICE":1,"CURRENCY_NAME":"栗栗币","CARD_NAME":"单位卡","PLATMENT_ID":"p9"},
    {"ID":11,"MONEY":10,"PRICE":1,"CURRENCY_NAME":"栗栗币","CARD_NAME":"10栗栗币","PLATMENT_ID":"p11"},
    {"ID":12,"MONEY":50,"PRICE":5,"CURRENCY_NAME":"栗栗币","CARD_NAME":"50栗栗币","PLATMENT_ID":"p12"}]})";
constexpr const char* kCreated =
    R"({"msgcode":1,"orderNo":"A1","paymentPlatform":null,"paymentParams":{"source":"partner=\"2088\"&total_fee=\"1\""},
        "cardType":{"name":"10栗栗币","point":10,"price":1},"passport":{"account":"demo01"}})";

// PaymentEndCounters supplies the succeeded, failed and closed counts that the Alipay result tests
// reset and compare.
class AliPayClientTest : public channeltest::ChannelTest, protected channeltest::PaymentEndCounters {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        // Platform 200 selects the card query path /payweb/m/ajax/cards/query/37/200, which
        // setCards answers.
        KVRPToolConstants::getInstance().currPlateId = 200;
        setCards(200, kCards);
        setOrderReply(kCreated);
    }

    // The overlay going away marks the card query as answered. EXPECT rather than ASSERT lets an
    // open that times out still hand back the screen.
    std::shared_ptr<AliPayClientViewController> open() {
        auto screen = std::make_shared<AliPayClientViewController>();
        root->presentViewController(screen, false);
        EXPECT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
        return screen;
    }

    // Pays with what the screen holds and waits for the order's reply to be handled.
    void pay(const std::shared_ptr<AliPayClientViewController>& screen) {
        screen->startAlipayClientPay();
        // The wait's result is not checked, so a pay that is refused before any overlay appears
        // returns at once.
        waitFor([&] { return !overlayOn(screen->view()); });
    }

    std::string payValue(const std::shared_ptr<AliPayClientViewController>& screen) const {
        return screen->uiLablePayValue->text();
    }
};

// Keeps the buttons' order; each button's tag is the ID of the card it offers.
std::vector<int> tagsOf(const std::vector<std::shared_ptr<ui::Button>>& buttons) {
    std::vector<int> tags;
    for (const auto& button : buttons) tags.push_back(button->tag);
    return tags;
}

}  // namespace

TEST_F(AliPayClientTest, UnitCardLeavesTheGridAndTheFirstCardOnOfferIsChosen) {
    // With kCards, the unit card 9 (MONEY 1) is held in firstObject and gets no button. Card 11 is
    // chosen on opening, and its PRICE 1 shows as 1.00 to pay.
    const auto screen = open();
    ASSERT_EQ(tagsOf(screen->gridButtons()), (std::vector<int>{11, 12}));
    // The button title is the card's MONEY, with its CURRENCY_NAME on a second line.
    EXPECT_EQ(screen->gridButtons()[0]->titleForState(ui::ControlStateNormal), "10\n栗栗币");
    ASSERT_TRUE(screen->firstObject);
    EXPECT_EQ(screen->firstObject->tag, 9);
    ASSERT_TRUE(screen->clickObject);
    EXPECT_EQ(screen->clickObject->tag, 11);
    EXPECT_EQ(payValue(screen), "1.00");
    // The label tagged 1028 shows the account name demo01.
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(screen->view()->viewWithTag(1028))->text(), "demo01");
    // Opening queries the cards exactly once.
    EXPECT_EQ(server.requestsFor("/payweb/m/ajax/cards/query/37/200").size(), 1u);

    // A unit card alone: no buttons, and a typed amount is all there is to pay.
    root->dismissViewControllerAnimated(false);
    // The screen is dismissed before the new list is served, so the next open makes a fresh query
    // against it.
    setCards(200, R"({"code":1,"cards":[{"ID":9,"MONEY":1,"PRICE":1,"PLATMENT_ID":"p9"}]})");
    const auto lone = open();
    EXPECT_TRUE(lone->gridButtons().empty());
    // The label tagged 999 carries the text shown when no card is on offer.
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(lone->view()->viewWithTag(999))->text(), "没有卡面值");
    ASSERT_TRUE(lone->clickObject);
    // With no other card, the unit card itself becomes the chosen one, yet nothing is shown to pay
    // until an amount is typed.
    EXPECT_EQ(lone->clickObject->tag, 9);
    EXPECT_EQ(payValue(lone), "0.00");
}

TEST_F(AliPayClientTest, WithOnlyTheUnitCardAClearedAmountLeavesNothingToPay) {
    setCards(200, R"({"code":1,"cards":[{"ID":9,"MONEY":1,"PRICE":1,"PLATMENT_ID":"p9"}]})");
    const auto screen = open();
    ASSERT_TRUE(screen->gridButtons().empty());
    screen->pmoneyTextfile->becomeFirstResponder();
    ui::Touches::typeText(screen->pmoneyTextfile, "50");
    screen->pmoneyTextfile->resignFirstResponder();
    // The typed 50 shows as 50.00 to pay.
    EXPECT_EQ(payValue(screen), "50.00");

    // No card stands behind the shown amount once the typed one is gone.
    screen->pmoneyTextfile->becomeFirstResponder();
    // Two deletions remove the two typed digits and leave the field empty.
    screen->pmoneyTextfile->deleteBackward();
    screen->pmoneyTextfile->deleteBackward();
    screen->pmoneyTextfile->resignFirstResponder();
    EXPECT_EQ(payValue(screen), "0.00");
    screen->startAlipayClientPay();
    EXPECT_TRUE(toastShown("请输入充值金额!"));
    // The refusal is toasted before any request is made, so the order path sees nothing.
    EXPECT_EQ(orderCount(), 0u);
}

TEST_F(AliPayClientTest, CardQueryFailuresToastAndLeaveTheScreenOpen) {
    // code 0 is a refusal: its message is toasted and no buttons are built.
    setCards(200, R"({"code":0,"message":"渠道维护中"})");
    const auto refused = open();
    EXPECT_TRUE(toastShown("渠道维护中"));
    EXPECT_TRUE(refused->gridButtons().empty());
    settle();
    root->dismissViewControllerAnimated(false);

    // With the reply scripted to drop, the query ends without an answer; the screen toasts a
    // timeout and stays presented.
    server.route("POST", "/payweb/m/ajax/cards/query/37/200", channeltest::ScriptedReply{}.withBody(kCards).droppingAfter(1));
    const auto lost = open();
    EXPECT_TRUE(toastShown("网络连接超时!"));
    EXPECT_EQ(root->presentedViewController(), lost);
}

TEST_F(AliPayClientTest, AmountChecksRefuseWhatMayNotBeOrdered) {
    const auto screen = open();
    // One row: the pay value label, the amount field, the shared leastCharge, and the refusal
    // amountRefusal should return (nullopt for none).
    struct Case {
        std::string shown;
        std::string typed;
        int leastCharge;
        std::optional<std::string> refusal;
    };
    // A typed amount that is not blank decides over the shown one. It must be whole yuan, a
    // positive figure of digits, at most 5000 and at least leastCharge; a 20-digit figure is
    // refused as over the limit rather than wrapping. With nothing typed, 0.00 is refused, 5000.00
    // passes and 5001.00 does not, and 20.00 falls short of leastCharge 30 while 10.00 meets 10.
    const Case cases[] = {
        {"1.00", "", 0, std::nullopt},
        {"0.00", "", 0, "请输入充值金额!"},
        {"5000.00", "", 0, std::nullopt},
        {"5001.00", "", 0, "单笔金额超过最大限制：5000元"},
        {"20.00", "", 30, "您至少要充值30栗栗币"},
        {"10.00", "", 10, std::nullopt},
        {"1.00", " ", 0, std::nullopt},  // a lone blank is no typed amount
        {"5000.00", "5000", 0, std::nullopt},
        {"5001.00", "5001", 0, "单笔金额超过最大限制：5000元"},
        {"99999999999999999999.00", "99999999999999999999", 0, "单笔金额超过最大限制：5000元"},
        // What is typed is what is ordered: it must be whole yuan, and then it is refused as an amount.
        {"", "12.5", 0, "充值金额须为整数元!"},
        {"", "1e9", 0, "请输入充值金额!"},
        {"", "-5", 0, "请输入充值金额!"},
        {"0.00", "0", 0, "请输入充值金额!"},
        {"00.00", "00", 0, "请输入充值金额!"},
        {"9.00", "9", 10, "您至少要充值10栗栗币"},
    };
    for (const auto& c : cases) {
        screen->uiLablePayValue->setText(c.shown);
        screen->pmoneyTextfile->setText(c.typed);
        // leastCharge lives on the shared constants singleton, so each row sets its own value, and
        // the last row's 10 stays in force below.
        KVRPToolConstants::getInstance().leastCharge = c.leastCharge;
        EXPECT_EQ(screen->amountRefusal(), c.refusal) << c.shown << " / " << c.typed;
    }

    // A refused amount is toasted and nothing is ordered.
    screen->pmoneyTextfile->setText("0");
    // leastCharge is still 10 here, yet "0" gets the missing-amount refusal, so the zero check
    // comes before the least-charge check.
    screen->startAlipayClientPay();
    EXPECT_TRUE(toastShown("请输入充值金额!"));
    // The overlay is never put up for a refused pay.
    EXPECT_FALSE(overlayOn(screen->view()));
    EXPECT_EQ(orderCount(), 0u);
}

TEST_F(AliPayClientTest, ATypedAmountShowsToPayAsItWillBeChargedAndOnlyWholeYuanIsOrdered) {
    const auto screen = open();
    ASSERT_TRUE(screen->pmoneyTextfile->becomeFirstResponder());
    ASSERT_TRUE(ui::Touches::typeText(screen->pmoneyTextfile, "12"));
    // Each key updates the pay value at once: 12 shows as 12.00.
    EXPECT_EQ(payValue(screen), "12.00");
    ASSERT_TRUE(ui::Touches::typeText(screen->pmoneyTextfile, ".5"));
    // After ".5" the label goes blank rather than showing 12.50.
    EXPECT_EQ(payValue(screen), "") << "12.5 is no amount the order can carry";
    // Return keeps the label blank; the pay refusal that follows is the whole-yuan one.
    screen->pmoneyTextfile->pressReturn();
    EXPECT_EQ(payValue(screen), "");
    screen->startAlipayClientPay();
    EXPECT_TRUE(toastShown("充值金额须为整数元!"));
    EXPECT_EQ(orderCount(), 0u);
}

// A typed amount reads as the figure it is, typed key by key: the same figure is shown to pay, ordered
// and shown on the order screen, or the pay button says why there is none.
TEST_F(AliPayClientTest, ATypedAmountIsShownOrderedAndConfirmedAsTheFigureItIs) {
    struct Case {
        const char* typed;
        const char* shown;
        const char* ordered;  // the order's amount, or nothing when pay refuses
        // Left null by rows that are ordered; the refusal is read only when ordered is null.
        const char* refusal = nullptr;
    };
    // Leading zeros and surrounding blanks are dropped, so 050 and "  20" become 50 and 20, and
    // 20.00 counts as the whole 20. Signs and letters show nothing to pay, while blanks and zeros
    // show 0.00. A 20-digit figure is shown in full but refused as over 5000.
    const Case cases[] = {
        {"050", "50.00", "50"},
        {"  20", "20.00", "20"},
        {"20 ", "20.00", "20"},
        {"20.00", "20.00", "20"},
        {"5000", "5000.00", "5000"},
        {"-5", "", nullptr, "请输入充值金额!"},
        {"0", "0.00", nullptr, "请输入充值金额!"},
        {"000", "0.00", nullptr, "请输入充值金额!"},
        {"12.5", "", nullptr, "充值金额须为整数元!"},
        {"", "0.00", nullptr, "请输入充值金额!"},
        {"   ", "0.00", nullptr, "请输入充值金额!"},
        {"abc", "", nullptr, "请输入充值金额!"},
        {"20abc", "", nullptr, "请输入充值金额!"},
        {"99999999999999999999", "99999999999999999999.00", nullptr, "单笔金额超过最大限制：5000元"},
    };
    const auto screen = open();
    for (const auto& c : cases) {
        // Clearing first makes each row type into an empty field.
        screen->pmoneyTextfile->setText("");
        // The tap focuses the field so the typing goes to it.
        ASSERT_TRUE(ui::Touches::tap(screen->pmoneyTextfile)) << c.typed;
        ui::Touches::typeText(screen->pmoneyTextfile, c.typed);
        screen->pmoneyTextfile->pressReturn();
        EXPECT_EQ(payValue(screen), c.shown) << "'" << c.typed << "'";

        // Comparing the order count before and after tells a refused pay from an ordered one,
        // whatever earlier rows ordered.
        const std::size_t ordersBefore = orderCount();
        pay(screen);
        if (!c.ordered) {
            EXPECT_EQ(lastToast(), c.refusal) << "'" << c.typed << "'";
            EXPECT_EQ(orderCount(), ordersBefore) << "'" << c.typed << "'";
            settle();
            continue;
        }
        ASSERT_EQ(orderCount(), ordersBefore + 1) << "'" << c.typed << "'";
        // The order carries the figure as read, e.g. typed "050" orders 50.
        EXPECT_EQ(valueOf(lastOrder(), "amount"), c.ordered);
        EXPECT_EQ(valueOf(lastOrder(), "productName"), "栖市");
        ASSERT_TRUE(screen->orderView) << "'" << c.typed << "'";
        const std::string figure = c.ordered;
        EXPECT_EQ(screen->orderView->product->text(), "栖市" + figure + "元");
        EXPECT_EQ(screen->orderView->payMoney->text(), figure + " 栗栗币");
        EXPECT_EQ(screen->orderView->needPayMoney->text(), figure + ".00 元");
        // goBackTo closes the order screen. Nulling orderView makes the next row's ASSERT see only
        // an order screen that row created.
        screen->orderView->goBackTo();
        screen->orderView = nullptr;
        settle();
    }
}

TEST_F(AliPayClientTest, ChosenCardIsOrderedAsOneOfItsKind) {
    const auto screen = open();
    // The two buttons are cards 11 and 12.
    ASSERT_EQ(screen->gridButtons().size(), 2u);
    // Button 1 is card 12, whose PRICE 5 shows as 5.00.
    ASSERT_TRUE(ui::Touches::tap(screen->gridButtons()[1]));
    EXPECT_EQ(payValue(screen), "5.00");
    pay(screen);
    const auto order = lastOrder();
    // A chosen card is ordered by its own name, ID and PLATMENT_ID with amount 1, meaning one
    // card. The order also carries gameId 37 and the passport demo01 twice.
    const paytest::Fields expected = {
        {"productName", "50栗栗币"}, {"cardTypeId", "12"}, {"paymentId", "p12"}, {"imprestDestination", "1"},
        {"gameId", "37"}, {"areaId", "0"}, {"passport", "demo01"}, {"retypePassport", "demo01"}, {"amount", "1"},
        {"extend", ""}, {"captchaValue", ""}, {"random", ""}};
    EXPECT_EQ(order, expected);
    ASSERT_TRUE(screen->orderView);
    // The order screen's view is added over the channel screen's own view rather than presented.
    EXPECT_EQ(screen->orderView->view()->superview(), screen->view());
    // The product line is kCreated's cardType.name, not the chosen card's name.
    EXPECT_EQ(screen->orderView->product->text(), "10栗栗币");
}

TEST_F(AliPayClientTest, TypedAmountIsOrderedInUnitCardsAndShownOnTheOrderScreen) {
    const auto screen = open();
    ASSERT_TRUE(screen->pmoneyTextfile->becomeFirstResponder());
    // ischoose is false while the amount field has focus.
    EXPECT_FALSE(screen->ischoose);
    ASSERT_TRUE(ui::Touches::typeText(screen->pmoneyTextfile, "50"));
    screen->pmoneyTextfile->pressReturn();
    EXPECT_EQ(payValue(screen), "50.00");

    pay(screen);
    const auto order = lastOrder();
    EXPECT_EQ(valueOf(order, "productName"), "栖市");
    // A typed amount is ordered as the unit card 9 with amount 50, but paymentId keeps p11, from
    // the card chosen on opening.
    EXPECT_EQ(valueOf(order, "cardTypeId"), "9");
    EXPECT_EQ(valueOf(order, "paymentId"), "p11");
    EXPECT_EQ(valueOf(order, "amount"), "50");
    ASSERT_TRUE(screen->orderView);
    EXPECT_EQ(screen->orderView->product->text(), "栖市50元");
    EXPECT_EQ(screen->orderView->payMoney->text(), "50 栗栗币");
    EXPECT_EQ(screen->orderView->needPayMoney->text(), "50.00 元");

    // Choosing a card again drops the typed amount.
    screen->orderView->goBackTo();
    // Tapping card 11 again sets ischoose, empties the field and shows its price, 1.00.
    ASSERT_TRUE(ui::Touches::tap(screen->gridButtons()[0]));
    EXPECT_TRUE(screen->ischoose);
    EXPECT_EQ(screen->pmoneyTextfile->text(), "");
    EXPECT_EQ(payValue(screen), "1.00");

    // Typing and then clearing the amount leaves nothing to pay.
    screen->pmoneyTextfile->becomeFirstResponder();
    ui::Touches::typeText(screen->pmoneyTextfile, "7");
    screen->pmoneyTextfile->deleteBackward();
    screen->pmoneyTextfile->resignFirstResponder();
    // Deleting the one typed digit leaves 0.00 rather than falling back to card 11's price.
    EXPECT_EQ(payValue(screen), "0.00");
    screen->startAlipayClientPay();
    EXPECT_TRUE(toastShown("请输入充值金额!"));
    // Still only the single order placed earlier in this test.
    EXPECT_EQ(orderCount(), 1u);
}

TEST_F(AliPayClientTest, OrderRepliesWithoutAnOrderToastAndUnlockTheScreen) {
    struct Case {
        channeltest::ScriptedReply reply;
        std::string toast;
        bool newCaptcha;
    };
    // Three ways an order reply yields no order. A non-JSON body toasts the generic order failure.
    // msgcode 0 toasts the server's message and leaves a captcha field. A dropped reply toasts a
    // network error.
    const Case cases[] = {
        {json("<html>busy</html>"), "订单生成失败!", false},
        {json(R"({"msgcode":0,"message":"验证码错误"})"), "验证码错误", true},
        {channeltest::ScriptedReply{}.withBody(kCreated).droppingAfter(1), "网络连接错误!", false},
    };
    for (const auto& c : cases) {
        // Routed before opening, so each row's screen meets its own reply, while the card query
        // keeps its SetUp answer.
        server.route("POST", kPlainOrderPath, c.reply);
        const auto screen = open();
        pay(screen);
        EXPECT_FALSE(overlayOn(screen->view())) << c.toast;
        EXPECT_TRUE(toastShown(c.toast)) << c.toast << " among " << toasts().size();
        EXPECT_FALSE(screen->orderView) << c.toast;
        // Only the msgcode 0 reply leaves m_field set.
        EXPECT_EQ(screen->m_field != nullptr, c.newCaptcha) << c.toast;
        settle();
        // Each row dismisses its screen so the next open presents a new one.
        root->dismissViewControllerAnimated(false);
    }
}

TEST_F(AliPayClientTest, CaptchaRowSuppliesTheLastImagesRandomAndText) {
    // After answerCaptcha for /payweb, the screen opens with isNeed set and a captcha field in
    // place.
    answerCaptcha("/payweb", true);
    const auto screen = open();
    ASSERT_TRUE(screen->isNeed);
    ASSERT_TRUE(screen->m_field);
    const auto firstUuid = screen->m_payUUID;
    const auto images = server.requestsFor(kCaptchaPath);
    ASSERT_FALSE(images.empty());
    // The image request ties the captcha to m_payUUID through accountid, and carries asid=300 and
    // asty=9.
    EXPECT_NE(images.back().query.find("accountid=" + firstUuid), std::string::npos);
    EXPECT_NE(images.back().query.find("&asid=300&asty=9"), std::string::npos);

    // A tap on the image gives a new row on top, and the order reads the newest.
    const auto imageButton = std::dynamic_pointer_cast<ui::Button>(screen->m_field->superview()->subviews().back());
    ASSERT_TRUE(imageButton);
    imageButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    // Each tap draws a new m_payUUID and a new row, placed as the screen's topmost subview.
    EXPECT_NE(screen->m_payUUID, firstUuid);
    EXPECT_EQ(screen->m_field->superview(), screen->view()->subviews().back());
    screen->m_field->setText("ab12");

    pay(screen);
    EXPECT_EQ(valueOf(lastOrder(), "captchaValue"), "ab12");
    // The order sends the newest row's text as captchaValue and the newest UUID as random.
    EXPECT_EQ(valueOf(lastOrder(), "random"), screen->m_payUUID);
}

TEST_F(AliPayClientTest, AlipayResultsEndThePaymentAsTheStatusSays) {
    struct Case {
        const char* status;
        const char* memo;
        std::vector<std::string> toasts;
        int succeeded, failed;
        bool closed;
    };
    // 9000 toasts success, counts a success and closes the order screen. 6001 toasts the memo and
    // then the cancel text, counts a failure and closes. 4000 toasts only its memo and leaves the
    // screen open. 8000 with an empty memo does nothing.
    const Case cases[] = {
        {"9000", "", {"支付成功"}, 1, 0, true},
        {"6001", "x", {"x", "订单取消,请重新支付"}, 0, 1, true},
        {"4000", "y", {"y"}, 0, 0, false},
        {"8000", "", {}, 0, 0, false},
    };
    auto& alipay = vendor::AlipaySDK::defaultService();
    // The platform id is appended to the return scheme, giving AlipayQuollLYPay998.
    KVRPToolConstants::getInstance().userInfo.platformid = "998";
    for (const auto& c : cases) {
        // The counters live for the whole test, so each row resets them to zero.
        succeeded.count = failed.count = closed.count = 0;
        auto screen = open();
        pay(screen);
        ASSERT_TRUE(screen->orderView) << c.status;
        // The stand-in keeps every order of the process.
        const auto ordersBefore = alipay.orders().size();
        screen->orderView->goPayment();
        ASSERT_EQ(alipay.orders().size(), ordersBefore + 1);
        // The order string is kCreated's paymentParams.source as parsed from JSON.
        EXPECT_EQ(alipay.orders().back().orderString, R"(partner="2088"&total_fee="1")");
        EXPECT_EQ(alipay.orders().back().fromScheme, "AlipayQuollLYPay998");

        // Kept so the order screen can still be checked after the channel screen is let go.
        const auto orderView = screen->orderView;
        // The payment's end reaches the screen even when nothing else holds it.
        screen.reset();
        // The result URL is built for the waiting payment from this row's status and memo. The
        // counts below show it is handled with the test's reference to the screen already dropped.
        const auto resultURL = alipay.resultURLForWaitingPayment(c.status, c.memo);
        ASSERT_TRUE(resultURL);
        alipay.processOrderWithPaymentResult(*resultURL, {});
        EXPECT_EQ(toasts(), c.toasts) << c.status;
        EXPECT_EQ(succeeded.count, c.succeeded) << c.status;
        EXPECT_EQ(failed.count, c.failed) << c.status;
        EXPECT_EQ(closed.count, c.closed ? 1 : 0) << c.status;
        // A closed order screen is one whose view has left its superview.
        EXPECT_EQ(orderView->view()->superview() == nullptr, c.closed) << c.status;
        // The same result once more changes nothing.
        alipay.processOrderWithPaymentResult(*resultURL, {});
        // A second delivery of the same result adds to neither count.
        EXPECT_EQ(succeeded.count + failed.count, c.succeeded + c.failed) << c.status;
        settle();
        root->dismissViewControllerAnimated(false);
    }
}

TEST_F(AliPayClientTest, HandOffNeedsAnOrderStringAndNamesTheReturnScheme) {
    auto& alipay = vendor::AlipaySDK::defaultService();
    // With no platform id, the return scheme carries no suffix.
    KVRPToolConstants::getInstance().userInfo.platformid.reset();
    const auto screen = open();
    pay(screen);
    const auto ordersBefore = alipay.orders().size();
    screen->orderView->goPayment();
    ASSERT_EQ(alipay.orders().size(), ordersBefore + 1);
    EXPECT_EQ(alipay.orders().back().fromScheme, "AlipayQuollLYPay");

    const auto before = alipay.orders().size();
    // A created order without paymentParams: goPayment hands nothing to Alipay and toasts the
    // order failure instead.
    setOrderReply(R"({"msgcode":1,"orderNo":"A2"})");
    // Leaving the order screen and paying again fetches the A2 reply.
    screen->orderView->goBackTo();
    pay(screen);
    screen->orderView->goPayment();
    EXPECT_EQ(alipay.orders().size(), before);
    EXPECT_TRUE(toastShown("订单生成失败!"));
}

// Alipay keeps the screen whose payment it still has, also once the pay centre has let it go; the
// next screen's "pay" is that screen's alone.
TEST_F(AliPayClientTest, AScreenLeftWhileAlipayHasItsPaymentPaysNothingForTheNextScreen) {
    auto& alipay = vendor::AlipaySDK::defaultService();
    {
        // The block ends the test's hold on this screen while Alipay is still waiting on its
        // payment.
        const auto left = open();
        pay(left);
        ASSERT_TRUE(left->orderView);
        left->orderView->goPayment();
        ASSERT_TRUE(alipay.isPaymentWaiting());
        root->dismissViewControllerAnimated(false);
    }
    const auto next = open();
    pay(next);
    ASSERT_TRUE(next->orderView);
    const auto ordersBefore = alipay.orders().size();
    next->orderView->goPayment();
    // The second goPayment still opens Alipay, even though an earlier payment was left waiting.
    EXPECT_EQ(alipay.orders().size(), ordersBefore + 1) << "the Alipay app is opened once";

    const auto resultURL = alipay.resultURLForWaitingPayment("9000");
    ASSERT_TRUE(resultURL);
    // A 9000 result ends on next: one success, and its order screen is cleared.
    alipay.processOrderWithPaymentResult(*resultURL, {});
    EXPECT_EQ(succeeded.count, 1);
    EXPECT_FALSE(next->orderView) << "the payment ends on the screen on show";
}

TEST_F(AliPayClientTest, RepliesAfterTheScreenHasGoneReachNothing) {
    // held() keeps the card query unanswered until server.release.
    server.route("POST", "/payweb/m/ajax/cards/query/37/200", json(kCards).held());
    {
        auto screen = std::make_shared<AliPayClientViewController>();
        root->presentViewController(screen, false);
        // The screen is dismissed, and its last reference dropped, while its query is still held.
        ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
        root->dismissViewControllerAnimated(false);
    }
    // The held reply is now delivered after its screen has gone.
    server.release();
    // A later screen's reply comes after the released one.
    setCards(200, kCards);
    // The query was re-routed without a hold, so this screen is answered at once.
    const auto later = open();
    EXPECT_EQ(later->gridButtons().size(), 2u);
    // The released query may end after the later one: it holds itself until its end has run.
    ASSERT_TRUE(waitFor([] { return core::RunLoop::main().postsComing() == 0; }));
    core::RunLoop::main().runUntilIdle();
    // No toast at all: the released reply reached nothing.
    EXPECT_TRUE(toasts().empty());
}

// The loading overlay carries the tag 9999, which a server may give a card as well: the order's
// reply must take the overlay away, not the card's button.
TEST_F(AliPayClientTest, ACardWithTheOverlaysTagKeepsItsButtonAndTheScreenUnlocked) {
    // Card 9999 shares the overlay's tag; the order reply set below is a refusal with msgcode 0.
    setCards(200, R"({"code":1,"cards":[
        {"ID":9999,"MONEY":10,"PRICE":1,"CURRENCY_NAME":"栗栗币","CARD_NAME":"10栗栗币","PLATMENT_ID":"p"}]})");
    setOrderReply(R"({"msgcode":0,"message":"库存不足"})");
    auto screen = std::make_shared<AliPayClientViewController>();
    root->presentViewController(screen, false);
    ASSERT_TRUE(waitFor([&] { return !screen->gridButtons().empty(); }));

    screen->startAlipayClientPay();
    ASSERT_TRUE(waitFor([&] { return toastShown("库存不足"); }));
    // The refusal took away the overlay but left the card's button in the grid and in the screen's
    // view.
    ASSERT_EQ(screen->gridButtons().size(), 1u);
    EXPECT_EQ(screen->gridButtons()[0]->superview(), screen->view());

    const auto back = screen->view()->viewWithTag(ChannelNib::kBackButtonTag);
    ASSERT_TRUE(back);
    // The back button's bounds are converted into window coordinates so its centre can be
    // hit-tested from the top.
    const ui::Rect frame = back->convertRect(back->bounds(), window.get());
    // Walking up from the hit view lets a touch on a child of the back button count, while a view
    // lying over it ends the walk at null.
    auto hit = window->hitTest({frame.x() + frame.width() / 2, frame.y() + frame.height() / 2});
    while (hit && hit != back) hit = hit->superview();
    EXPECT_EQ(hit, back) << "the back button takes the touch";
}
