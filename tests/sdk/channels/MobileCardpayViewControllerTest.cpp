/*
 * Drives the mobile-card payment screen against a scripted pay service: each test routes a
 * card-list reply and an order reply, opens the screen through the shared channel fixture, then
 * taps or calls its methods and checks the labels, toasts and sent fields. A screen counts as
 * settled once its loading overlay is gone, so every request is followed by a wait on the overlay.
 * Card IDs double as the grid buttons' tags, which is how the tests find and tap a face value. The
 * order path records each request, so the last one shows what the screen sent for the chosen card.
 */
#include "sdk/channels/MobileCardpayViewController.h"

#include <gtest/gtest.h>

#include "platform/ui/Touches.h"
#include "sdk/channels/ChannelViews.h"
#include "sdk/widgets/DynamicButtonViewController.h"
#include "tests/sdk/channels/ChannelTestFixture.h"

namespace {

using channeltest::ChannelTest;
using channeltest::field;
using channeltest::ScriptedReply;
using Screen = MobileCardpayViewController;

// The screen posts to the card path when it opens and to the order path when pay is tapped;
// routing either one replaces the reply it gets.
constexpr const char* kCardsPath = "/payweb/m/ajax/cards/query/37/181";
constexpr const char* kOrderPath = "/payweb/app/300/9/phonecard";

// Two face values: card 31 is chosen on open, so the pay label starts at its PRICE of 30, and card
// 50 becomes a grid button tagged 50.
const char* const kCards = R"({"code":1,"cards":[
  {"ID":31,"PRICE":30,"MONEY":300,"CURRENCY_NAME":"栗栗币","CARD_NAME":"移动30元","PLATMENT_ID":"M30"},
  {"ID":50,"PRICE":50,"MONEY":500,"CURRENCY_NAME":"栗栗币","CARD_NAME":"移动50元","PLATMENT_ID":"M50"}]})";

class MobileCardTest : public ChannelTest {
protected:
    // The list reply is routed before the screen opens because the query starts on open; the
    // overlay going away means that reply has been handled.
    std::shared_ptr<Screen> openWithCards(const std::string& reply) {
        server.route("POST", kCardsPath, ScriptedReply().withBody(reply));
        auto screen = open<Screen>();
        EXPECT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
        return screen;
    }
};

}  // namespace

TEST_F(MobileCardTest, SendsTheChosenFaceValueWithTheCardAndShowsTheServicesAnswer) {
    const auto screen = openWithCards(kCards);
    EXPECT_FALSE(screen->uiIdAndPasswordView->isHidden());
    EXPECT_TRUE(screen->uiValidateView->isHidden());
    EXPECT_TRUE(screen->uiTxtPassword->secureTextEntry);
    // The first card's PRICE, 30, is shown with two decimals.
    EXPECT_EQ(screen->uiLablePayValue->text(), "30.00");
    const auto grid = screen->view()->viewWithTag(DynamicButtonViewController::kFrameLabelTag);
    ASSERT_TRUE(grid);
    // The amount section is placed 20 points below the grid's bottom edge.
    EXPECT_DOUBLE_EQ(screen->view()->viewWithTag(Screen::kAmountSectionTag)->frame().y(), grid->frame().maxY() + 20);
    // Tag 50 is card 50's button; choosing it moves the pay label to its PRICE.
    ASSERT_TRUE(ui::Touches::tap(std::dynamic_pointer_cast<ui::Button>(screen->view()->viewWithTag(50))));
    EXPECT_EQ(screen->uiLablePayValue->text(), "50.00");

    // In order: a status of 1 with an inner code of 200 shows the service's message; an inner code
    // of "301" (a string) is reported as that error number; with no inner parameters the error
    // number is -1; a status of 0 shows the message as it stands; a body that is not JSON gets the
    // order-failure toast.
    const struct {
        const char* reply;
        const char* toast;
    } answers[] = {
        {R"({"msgcode":1,"message":"充值成功","paymentParams":{"msgcode":200}})", "充值成功"},
        {R"({"msgcode":1,"message":"x","paymentParams":{"msgcode":"301"}})", "发生错误，错误号:301"},
        {R"({"msgcode":1,"message":"x"})", "发生错误，错误号:-1"},
        {R"({"msgcode":0,"message":"卡号或密码错误"})", "卡号或密码错误"},
        {"Service Unavailable", "订单生成失败!"},
    };
    // The card and password are typed once and reused for all five orders.
    screen->uiTxtCardId->setText("1300");
    screen->uiTxtPassword->setText("9911");
    for (const auto& answer : answers) {
        server.route("POST", kOrderPath, ScriptedReply().withBody(answer.reply));
        ASSERT_TRUE(ui::Touches::tap(screen->uiBtnPay));
        ASSERT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
        EXPECT_EQ(lastToast(), answer.toast) << answer.reply;
        // Settling between taps keeps each round's toast apart from the next one's.
        settle();
    }
    // The last order follows the tap on card 50: CARD_NAME becomes productName, ID becomes
    // cardTypeId, PLATMENT_ID becomes paymentId, and the amount is always "1" here.
    const auto sent = server.requestsFor(kOrderPath).back();
    EXPECT_EQ(field(sent, "cardNo"), "1300");
    EXPECT_EQ(field(sent, "cardPassword"), "9911");
    EXPECT_EQ(field(sent, "productName"), "移动50元");
    EXPECT_EQ(field(sent, "cardTypeId"), "50");
    EXPECT_EQ(field(sent, "paymentId"), "M50");
    EXPECT_EQ(field(sent, "amount"), "1");
}

TEST_F(MobileCardTest, ACardIdEqualToAnotherViewsTagColoursOnlyTheGridsButtons) {
    // 1013 is also the back button's tag.
    const auto screen = openWithCards(R"({"code":1,"cards":[
      {"ID":1013,"PRICE":10,"MONEY":100,"CURRENCY_NAME":"栗栗币","CARD_NAME":"移动10元","PLATMENT_ID":"M10"},
      {"ID":50,"PRICE":50,"MONEY":500,"CURRENCY_NAME":"栗栗币","CARD_NAME":"移动50元","PLATMENT_ID":"M50"}]})");
    std::shared_ptr<ui::Button> card1013, card50;
    // The direct subviews are scanned rather than calling viewWithTag, because tag 1013 would be
    // ambiguous with the back button.
    for (const auto& view : screen->view()->subviews()) {
        const auto button = std::dynamic_pointer_cast<ui::Button>(view);
        if (button && button->tag == 1013) card1013 = button;
        if (button && button->tag == 50) card50 = button;
    }
    ASSERT_TRUE(card1013 && card50);
    // The back button and card 1013 are different views, so the colour checks below show that
    // choosing a card by its ID touches only the grid.
    const auto back = screen->view()->viewWithTag(Screen::kBackButtonTag);
    ASSERT_NE(back, card1013);
    EXPECT_EQ(card1013->backgroundColor(), ChannelViews::kChosenColor) << "the first card is chosen";
    EXPECT_EQ(back->backgroundColor(), ui::Color::clearColor());

    ASSERT_TRUE(ui::Touches::tap(card50));
    EXPECT_EQ(card50->backgroundColor(), ChannelViews::kChosenColor);
    EXPECT_NE(card1013->backgroundColor(), ChannelViews::kChosenColor);
    EXPECT_EQ(back->backgroundColor(), ui::Color::clearColor());
}

// An empty list and a refused list (status 0) both leave pay disabled, and neither shows a toast.
TEST_F(MobileCardTest, WithoutAFaceValueThereIsNothingToPay) {
    for (const char* reply : {R"({"code":1,"cards":[]})", R"({"code":0,"message":"维护中"})"}) {
        const auto screen = openWithCards(reply);
        EXPECT_FALSE(screen->uiBtnPay->isEnabled()) << reply;
        EXPECT_TRUE(toasts().empty()) << "a refused list says nothing";
        screen->backToPayWayWindow();
    }
    // After each screen goes back, no card section is left anywhere under the root view, so both
    // screens were removed.
    const auto view = root->view()->subviews();
    EXPECT_TRUE(std::none_of(view.begin(), view.end(), [](const auto& v) { return v->viewWithTag(Screen::kCardSectionTag); }));
}

// The captcha is made required, and the order route drops the connection without sending anything,
// which gives the transport-failure path.
TEST_F(MobileCardTest, ACaptchaIsAskedForAndRenewedAfterEveryAnswer) {
    answerCaptcha("/payweb", true);
    server.route("POST", kOrderPath, ScriptedReply().withBody("x").droppingAfter(0));
    const auto screen = openWithCards(kCards);
    EXPECT_FALSE(screen->uiValidateView->isHidden());
    screen->uiTxtCardId->setText("1300");
    screen->uiTxtPassword->setText("9911");
    // Without a captcha the pay attempt stops at the captcha prompt.
    screen->startMobileCardPay();
    EXPECT_EQ(lastToast(), "请填写验证码!");
    settle();
    screen->uitxtValidate->setText("k7");
    // The captcha token is read before the failed order so the test can show that it was renewed.
    const std::string first = screen->nssUUID;
    screen->startMobileCardPay();
    ASSERT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
    EXPECT_EQ(lastToast(), "网络连接错误!");
    EXPECT_NE(screen->nssUUID, first);
}

// A list lost in transport gets the timeout toast, which differs from the connection-error toast
// an order gets.
TEST_F(MobileCardTest, AListTransportFailureSaysSo) {
    server.route("POST", kCardsPath, ScriptedReply().withBody("x").droppingAfter(0));
    const auto screen = open<Screen>();
    ASSERT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
    EXPECT_EQ(lastToast(), "网络连接超时!");
}
