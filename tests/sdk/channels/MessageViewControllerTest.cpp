/*
 * Tests the SMS pay screen, whose amounts, labels and limits follow the carrier read from the SIM.
 * SetUp routes the three list queries (China Mobile cards under plate 202, SMS cards under plate
 * 203, and points for ids 9, 10 and 12) and the SMS order create. openFor sets the carrier, opens
 * the screen and waits for its loading overlay to go, by which time the lists have been fetched
 * and the buttons laid out. Pressing pay leads to an SMS order form, to the plain order and the
 * order screen, or to a toast, and each test follows one of these paths through the loopback
 * server's recorded requests.
 */
#include "sdk/channels/MessageViewController.h"

#include <gtest/gtest.h>

#include "platform/ui/Touches.h"
#include "sdk/paycentre/OrderModel.h"
#include "sdk/paycentre/OrderNotifications.h"
#include "sdk/paycentre/OrderViewController.h"
#include "sdk/channels/ChannelViews.h"
#include "tests/sdk/channels/ChannelTestFixture.h"

namespace {

using channeltest::ChannelTest;
using channeltest::field;
using channeltest::ScriptedReply;
using Screen = MessageViewController;

constexpr const char* kMobileCardsPath = "/payweb/m/ajax/cards/query/37/202";
constexpr const char* kSmsCardsPath = "/payweb/m/ajax/cards/query/37/203";
constexpr const char* kPointsPath = "/payweb/app/point/query/9_10_12";
// The SMS order create, kept apart from the fixture's plain order path so tests can tell which one
// a pay press used.
constexpr const char* kSmsOrderPath = "/payweb/app/300/9/shenfsms/order/create";

// SMS cards 9, 10 and 12 (one id as text); the points make 9 and 10 China Unicom amounts, 12 a
// China Telecom one, and drop a card of another kind.
const char* const kSmsCards = R"({"code":1,"cards":[
  {"ID":9,"CARD_NAME":"联通1元","PLATMENT_ID":"L9"},{"ID":"10","CARD_NAME":"联通2元","PLATMENT_ID":"L10"},
  {"ID":12,"CARD_NAME":"电信5元","PLATMENT_ID":512}]})";
const char* const kPoints = R"({"result":1,"card":[
  [{"id":9,"point":10,"price":1,"properties":"41X"},{"unitName":"栗栗币"}],
  [{"id":10,"point":20,"price":2,"properties":"41X"},{"unitName":"栗栗币"}],
  [{"id":"12","point":50,"price":5,"properties":"31X"},{"unitName":"栗栗币"}],
  [{"id":13,"point":70,"price":7,"properties":"51X"},{"unitName":"栗栗币"}],
  [{"id":14}]]})";
// A single China Mobile card, id 21, which the China Mobile case expects to see as a button.
const char* const kMobileCards = R"({"code":1,"cards":[
  {"ID":21,"PRICE":3,"MONEY":30,"CURRENCY_NAME":"栗栗币","CARD_NAME":"移动3元","PLATMENT_ID":"Y21"}]})";

class MessagePayTest : public ChannelTest {
protected:
    // Routes are set after the fixture's own so the server answers them; a test that routes the
    // same path again changes the reply for all later requests.
    void SetUp() override {
        ChannelTest::SetUp();
        server.route("POST", kMobileCardsPath, ScriptedReply().withBody(kMobileCards));
        server.route("POST", kSmsCardsPath, ScriptedReply().withBody(kSmsCards));
        server.route("POST", kPointsPath, ScriptedReply().withBody(kPoints));
        // The message splits into body "QX#A1" and number "10690000", which the form and composer
        // show; code arrives as text here.
        server.route("POST", kSmsOrderPath, ScriptedReply().withBody(R"({"code":"1","message":"QX#A1,10690000"})"));
    }

    // waitFor allows up to a minute; EXPECT rather than ASSERT because a helper that returns a
    // value cannot use ASSERT.
    std::shared_ptr<Screen> openFor(const char* carrier) {
        useCarrier(carrier);
        auto screen = open<Screen>();
        EXPECT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
        return screen;
    }

    // Amount buttons carry their card id as tag, so a null result here means no amount button for
    // that card.
    static std::shared_ptr<ui::Button> button(const std::shared_ptr<Screen>& screen, int tag) {
        return std::dynamic_pointer_cast<ui::Button>(screen->view()->viewWithTag(tag));
    }
    // Dereferences the found view, so only tags the screen is known to have may be passed.
    static bool hidden(const std::shared_ptr<Screen>& screen, int tag) { return screen->view()->viewWithTag(tag)->isHidden(); }
    static std::string text(const std::shared_ptr<Screen>& screen, int tag) {
        return std::dynamic_pointer_cast<ui::Label>(screen->view()->viewWithTag(tag))->text();
    }
};

}  // namespace

TEST_F(MessagePayTest, AChinaUnicomSimOrdersByTextMessageThatThePersonSends) {
    const auto screen = openFor("1");
    const auto requests = server.requests();
    // The three POST list queries run in this order: China Mobile cards, SMS cards, then points.
    ASSERT_GE(requests.size(), 3u);
    std::vector<std::string> lists;
    for (const auto& request : requests) {
        if (request.method == "POST") lists.push_back(request.path);
    }
    EXPECT_EQ(lists, (std::vector<std::string>{kMobileCardsPath, kSmsCardsPath, kPointsPath}));
    // The segment only reports the carrier the SIM gave; the person cannot switch it.
    EXPECT_FALSE(screen->uiSegment->isEnabled());
    EXPECT_EQ(screen->uiSegment->selectedSegmentIndex(), 0);
    EXPECT_FALSE(hidden(screen, Screen::kLianTongLabelTag));
    EXPECT_TRUE(hidden(screen, Screen::kYiDongLabelTag));
    EXPECT_TRUE(hidden(screen, Screen::kDianXinLabelTag));
    EXPECT_FALSE(screen->uiButtonPay->isHidden());

    // Keys in text order: "10" before "9"; the first is chosen.
    const auto ten = button(screen, 10), nine = button(screen, 9);
    ASSERT_TRUE(ten && nine);
    // Card 10, ordered first, takes x 40 and card 9 the next slot at x 120, on the same row.
    EXPECT_DOUBLE_EQ(ten->frame().x(), 40);
    EXPECT_DOUBLE_EQ(nine->frame().x(), 120);
    EXPECT_DOUBLE_EQ(ten->frame().y(), 126);
    EXPECT_EQ(ten->currentTitle(), "20\n栗栗币");
    EXPECT_EQ(ten->backgroundColor(), ChannelViews::kChosenColor);
    // The pay value is the chosen card's price with two decimals: card 10 has price 2, giving
    // "2.00".
    EXPECT_EQ(screen->uiLablePayValue->text(), "2.00");
    EXPECT_FALSE(button(screen, 12)) << "China Telecom amounts are not shown";
    EXPECT_FALSE(button(screen, 13));

    // A tap moves the chosen colour to card 9 and its price 1 shows as "1.00".
    ASSERT_TRUE(ui::Touches::tap(nine));
    EXPECT_EQ(screen->uiLablePayValue->text(), "1.00");
    EXPECT_EQ(nine->backgroundColor(), ChannelViews::kChosenColor);
    EXPECT_NE(ten->backgroundColor(), ChannelViews::kChosenColor);

    ASSERT_TRUE(ui::Touches::tap(screen->uiButtonPay));
    ASSERT_TRUE(waitFor([&] { return screen->uiWinSendMMS != nullptr; }));
    // The SMS order sends the chosen card's name, id and PLATMENT_ID from the SMS list, and the
    // account set in the fixture as passport.
    const auto sent = server.requestsFor(kSmsOrderPath).back();
    EXPECT_EQ(field(sent, "productName"), "联通1元");
    EXPECT_EQ(field(sent, "cardTypeId"), "9");
    EXPECT_EQ(field(sent, "paymentId"), "L9");
    EXPECT_EQ(field(sent, "amount"), "1");
    EXPECT_EQ(field(sent, "passport"), "demo01");

    const auto form = screen->uiWinSendMMS;
    // nSIP hands the carrier to the form, which picks its warning text from it.
    EXPECT_EQ(form->nSIP, Screen::kLianTong);
    EXPECT_EQ(form->view()->superview(), root->view()) << "the form lies over the pay centre";
    EXPECT_EQ(form->uiLabelSIPDescription->text(), "请确定您的本机号码运营商为中国联通，如果是非中国联通的号码会导致充值失败！");
    // Point 10, the unit name and price 1 joined as "10栗栗币(1.00元)".
    EXPECT_EQ(form->uiLabelChargePoint->text(), "10栗栗币(1.00元)");
    EXPECT_EQ(form->uiLabelSendToNumber->text(), "10690000");
    // Cleared just before sending so the outbox holds only the message the composer sends.
    device::MessageOutbox::clear();
    form->buttonSendMessage();
    const auto composer = std::dynamic_pointer_cast<device::MessageComposeViewController>(form->presentedViewController());
    ASSERT_TRUE(composer);
    composer->userSent();
    ASSERT_EQ(device::MessageOutbox::sent().size(), 1u);
    EXPECT_EQ(device::MessageOutbox::sent()[0].body, "QX#A1");
    EXPECT_EQ(device::MessageOutbox::sent()[0].recipients, std::vector<std::string>{"10690000"});
    EXPECT_EQ(lastToast(), "信息发送成功");
}

// Each case ties a carrier code to a segment index (0, 1 or 2), the one label and section left
// visible and the limit text; an empty code, no known carrier, falls to the China Unicom layout
// with its lower limit. shownAmount and absentAmount check that another carrier's amounts stay off
// the screen.
TEST_F(MessagePayTest, TheSimsCarrierDecidesTheAmountsLabelsAndLimits) {
    const struct {
        const char* carrier;
        int segment;
        int label;
        int section;
        const char* limit;
        int shownAmount;
        int absentAmount;
    } cases[] = {
        {"3", 2, Screen::kDianXinLabelTag, Screen::kDianXinSectionTag, "3.购买限额：50元/日，100元/月，超出将无法购买，请购买前仔细确认。", 12, 9},
        {"2", 1, Screen::kYiDongLabelTag, Screen::kYiDongSectionTag, "3.购买限额：50元/日，100元/月，超出将无法购买，请购买前仔细确认。", 21, 9},
        {"", 0, Screen::kLianTongLabelTag, Screen::kLianTongSectionTag, "3.购买限额：20元/日，40元/月，超出将无法购买，请购买前仔细确认。", 9, 12},
    };
    for (const auto& c : cases) {
        const auto screen = openFor(c.carrier);
        EXPECT_EQ(screen->uiSegment->selectedSegmentIndex(), c.segment) << c.carrier;
        EXPECT_FALSE(screen->uiSegment->isEnabled());
        EXPECT_FALSE(screen->uiSegment->isHidden());
        for (const int label : {Screen::kLianTongLabelTag, Screen::kYiDongLabelTag, Screen::kDianXinLabelTag}) {
            EXPECT_EQ(hidden(screen, label), label != c.label) << c.carrier << " label " << label;
        }
        for (const int section : {Screen::kLianTongSectionTag, Screen::kYiDongSectionTag, Screen::kDianXinSectionTag}) {
            EXPECT_EQ(hidden(screen, section), section != c.section) << c.carrier << " section " << section;
        }
        EXPECT_EQ(text(screen, Screen::kLimitLabelTag), c.limit);
        EXPECT_TRUE(button(screen, c.shownAmount)) << c.carrier;
        EXPECT_FALSE(button(screen, c.absentAmount)) << c.carrier;
        // Closes the screen so the next case opens a fresh one.
        screen->backToPayWayWindow();
    }
}

// Card 12 has a numeric PLATMENT_ID and a textual id in the points list, yet both still match the
// SMS card.
TEST_F(MessagePayTest, AChinaTelecomSimOrdersItsCardWithTheSmsListsNameAndPaymentId) {
    const auto screen = openFor("3");
    ASSERT_TRUE(ui::Touches::tap(screen->uiButtonPay));
    ASSERT_TRUE(waitFor([&] { return screen->uiWinSendMMS != nullptr; }));
    const auto sent = server.requestsFor(kSmsOrderPath).back();
    EXPECT_EQ(field(sent, "productName"), "电信5元");
    EXPECT_EQ(field(sent, "cardTypeId"), "12");
    EXPECT_EQ(field(sent, "paymentId"), "512") << "a numeric payment id is sent as its number";
    const auto form = screen->uiWinSendMMS;
    EXPECT_EQ(form->nSIP, Screen::kDianXin);
    EXPECT_EQ(form->uiLabelSIPDescription->text(), "请确定您的本机号码运营商为中国电信，如果是非中国电信的号码会导致充值失败！");
    EXPECT_EQ(form->uiLabelChargePoint->text(), "50栗栗币(5.00元)");
}

// Four failures checked in turn, each screen closed and settled so lastToast reads only the next
// one's toast.
TEST_F(MessagePayTest, RefusalsAndFailuresAreToldAndNothingElseHappens) {
    const auto mobile = openFor("2");
    ASSERT_TRUE(ui::Touches::tap(mobile->uiButtonPay));
    // A China Mobile SIM is refused at pay before any plain order is sent.
    EXPECT_EQ(lastToast(), "尚不支持您的运营商的短信支付！");
    EXPECT_TRUE(server.requestsFor("/payweb/app/300/9/order/create").empty());
    mobile->backToPayWayWindow();
    settle();

    const auto screen = openFor("1");
    // Code 0 from the SMS order gives the captcha toast and opens no form.
    server.route("POST", kSmsOrderPath, ScriptedReply().withBody(R"({"code":0,"message":"验证码不正确"})"));
    ASSERT_TRUE(ui::Touches::tap(screen->uiButtonPay));
    ASSERT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
    EXPECT_EQ(lastToast(), "验证码错误!");
    EXPECT_FALSE(screen->uiWinSendMMS);
    settle();

    // The connection ends without a usable reply, which the screen reports as a network error.
    server.route("POST", kSmsOrderPath, ScriptedReply().withBody("x").droppingAfter(0));
    ASSERT_TRUE(ui::Touches::tap(screen->uiButtonPay));
    ASSERT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
    EXPECT_EQ(lastToast(), "网络连接错误!");
    screen->backToPayWayWindow();
    settle();

    server.route("POST", kSmsCardsPath, ScriptedReply().withBody(R"({"code":1,"cards":[]})"));
    const auto empty = openFor("1");
    EXPECT_TRUE(empty->uiSegment->isHidden());
    EXPECT_EQ(lastToast(), "没有卡面值!");
    // The two earlier opens each queried points once; the empty SMS list adds none.
    EXPECT_TRUE(server.requestsFor(kPointsPath).size() == 2u) << "no point query for an empty list";
    empty->backToPayWayWindow();
    settle();

    // A refused China Mobile card list shows the server's own message as the toast.
    server.route("POST", kMobileCardsPath, ScriptedReply().withBody(R"({"code":0,"message":"暂停服务"})"));
    const auto refused = openFor("1");
    EXPECT_EQ(lastToast(), "暂停服务");
}

// answerCaptcha with true leaves out the header, so the screen shows the captcha field and sends
// nssUUID as random with the typed value.
TEST_F(MessagePayTest, ACaptchaTypedWithoutReturnGoesWithItsOwnImagesRandom) {
    answerCaptcha("/payweb", true);
    const auto screen = openFor("1");
    ASSERT_TRUE(screen->bNeedValidateImage);
    EXPECT_FALSE(screen->uiValidateView->isHidden());
    const std::string random = screen->nssUUID;
    screen->uiTxtValidate->setText("k9");
    ASSERT_TRUE(ui::Touches::tap(screen->uiButtonPay));
    ASSERT_TRUE(waitFor([&] { return screen->uiWinSendMMS != nullptr; }));
    const auto sent = server.requestsFor(kSmsOrderPath).back();
    EXPECT_EQ(field(sent, "captchaValue"), "k9");
    EXPECT_EQ(field(sent, "random"), random);
    // After an order is sent the screen draws a new random, so the next attempt uses a new image.
    EXPECT_NE(screen->nssUUID, random) << "the next attempt has a new image";
}

TEST_F(MessagePayTest, PayOnTheOrderScreenOpensTheComposerForTheCurrentOrder) {
    const auto screen = openFor("1");
    // msgcode 1 and a message that splits make the order usable; the notification then opens a
    // composer straight over the window.
    KVRPToolConstants::getInstance().orderModel = std::make_shared<const OrderModel>(
        core::Value{{"msgcode", 1}, {"message", "QX#B2,10691111"}});
    core::NotificationCenter::defaultCenter().post(OrderNotifications::loadSfddPayView);
    std::shared_ptr<device::MessageComposeViewController> composer;
    // The composer is found through the view controller of one of the window's subviews.
    for (const auto& view : window->subviews()) {
        if (const auto found = std::dynamic_pointer_cast<device::MessageComposeViewController>(view->viewController())) composer = found;
    }
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->recipients, std::vector<std::string>{"10691111"});
    EXPECT_EQ(composer->body, "QX#B2");
    composer->userCancelled();
    EXPECT_EQ(lastToast(), "信息发送取消");
}

// China Mobile amounts are shown only for a China Mobile SIM, whose pay is refused; the branch that
// orders them is reached when the SIM reads as another carrier by the time pay is pressed.
TEST_F(MessagePayTest, AChinaMobileAmountIsOrderedByThePlainOrderAndShownOnTheOrderScreen) {
    const auto screen = openFor("2");
    // A China Mobile SIM chose the China Mobile amounts; switching the SIM to China Unicom
    // afterwards keeps pay from being refused, so the plain order branch runs.
    ASSERT_EQ(screen->nPayType, Screen::kYiDong);
    useCarrier("1");
    // msgcode 0 refuses the plain order, and the screen shows no toast for it.
    server.route("POST", kPlainOrderPath, ScriptedReply().withBody(R"({"msgcode":0,"message":"x"})"));
    ASSERT_TRUE(ui::Touches::tap(screen->uiButtonPay));
    ASSERT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
    EXPECT_TRUE(toasts().empty()) << "a refused China Mobile order says nothing";

    server.route("POST", kPlainOrderPath,
                 ScriptedReply().withBody(R"({"msgcode":1,"orderNo":"M1","cardType":{"name":"移动3元","point":30,"price":3}})"));
    ASSERT_TRUE(ui::Touches::tap(screen->uiButtonPay));
    ASSERT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
    // Both presses went to the plain order and none to the SMS order create.
    ASSERT_EQ(server.requestsFor(kPlainOrderPath).size(), 2u);
    EXPECT_TRUE(server.requestsFor(kSmsOrderPath).empty());
    const auto sent = server.requestsFor(kPlainOrderPath).back();
    EXPECT_EQ(field(sent, "productName"), "移动3元");
    EXPECT_EQ(field(sent, "cardTypeId"), "21");
    EXPECT_EQ(field(sent, "paymentId"), "Y21");
    EXPECT_EQ(field(sent, "amount"), "1");

    std::shared_ptr<OrderViewController> orderScreen;
    // The order screen is found among the subviews laid over the pay centre's view.
    for (const auto& view : root->view()->subviews()) {
        if (auto found = std::dynamic_pointer_cast<OrderViewController>(view->viewController())) orderScreen = found;
    }
    ASSERT_TRUE(orderScreen) << "the order screen lies over the pay centre";
    EXPECT_EQ(orderScreen->titleLabel->text(), "手机短信");
    EXPECT_EQ(orderScreen->orderNo->text(), "M1");
    EXPECT_FALSE(screen->uiWinSendMMS) << "no SMS order form for the plain order";
}

TEST_F(MessagePayTest, AmountsNoButtonCanNameAreNotOffered) {
    // MONEY "inf", point "1e20" and point "nan" give amounts no button can show, so those cards
    // are dropped; card 12 is a China Unicom amount here because of its "41X" properties.
    server.route("POST", kMobileCardsPath, ScriptedReply().withBody(R"({"code":1,"cards":[
        {"ID":21,"PRICE":3,"MONEY":"inf","CURRENCY_NAME":"栗栗币","CARD_NAME":"移动3元","PLATMENT_ID":"Y21"},
        {"ID":22,"PRICE":3,"MONEY":30,"CURRENCY_NAME":"栗栗币","CARD_NAME":"移动3元","PLATMENT_ID":"Y22"}]})"));
    server.route("POST", kPointsPath, ScriptedReply().withBody(R"({"result":1,"card":[
        [{"id":9,"point":"1e20","price":1,"properties":"41X"},{"unitName":"栗栗币"}],
        [{"id":10,"point":"nan","price":2,"properties":"41X"},{"unitName":"栗栗币"}],
        [{"id":12,"point":50,"price":5,"properties":"41X"},{"unitName":"栗栗币"}]]})"));
    const auto unicom = openFor("1");
    EXPECT_EQ(unicom->pAllLianTongButtonInfoMap.size(), 1u);
    EXPECT_FALSE(button(unicom, 9));
    EXPECT_FALSE(button(unicom, 10));
    ASSERT_TRUE(button(unicom, 12));
    EXPECT_EQ(button(unicom, 12)->currentTitle(), "50\n栗栗币");
    EXPECT_EQ(unicom->pAllYiDongButtonInfoMap.size(), 1u);
    EXPECT_TRUE(unicom->pAllYiDongButtonInfoMap.contains("22"));
}

TEST_F(MessagePayTest, TheNoAmountLabelIsDarkOnWhite) {
    server.route("POST", kSmsCardsPath, ScriptedReply().withBody(R"({"code":1,"cards":[]})"));
    const auto screen = openFor("1");
    std::shared_ptr<ui::Label> label;
    for (const auto& view : screen->view()->subviews()) {
        const auto found = std::dynamic_pointer_cast<ui::Label>(view);
        if (found && found->text() == "没有卡面值") label = found;
    }
    ASSERT_TRUE(label);
    // Relative luminance with weights 0.2126, 0.7152 and 0.0722; the ground is the label's own
    // colour unless that is transparent, then the screen view's, and it must be brighter than the
    // text by more than 0.5.
    const auto luminance = [](ui::Color c) { return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue; };
    const ui::Color behind = label->backgroundColor().alpha > 0 ? label->backgroundColor() : screen->view()->backgroundColor();
    EXPECT_GT(luminance(behind) - luminance(label->textColor()), 0.5) << "dark text on a light ground";
}
