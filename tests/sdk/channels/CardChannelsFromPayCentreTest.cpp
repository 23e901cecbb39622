// The card and SMS channels as a person reaches them: from the pay centre of the SDK's entry to the
// end of a payment, paid and not.
#include <gtest/gtest.h>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Touches.h"
#include "platform/vendor/LTInterface.h"
#include "platform/vendor/OutcomePickerViewController.h"
#include "sdk/channels/CardChannelScreens.h"
#include "sdk/channels/MessageViewController.h"
#include "sdk/channels/MobileCardpayViewController.h"
#include "sdk/channels/QuollOneCardPayViewController.h"
#include "sdk/channels/YinLianPayViewController.h"
#include "sdk/core/VxComPlatform.h"
#include "sdk/paycentre/OrderViewController.h"
#include "sdk/paycentre/PayWayViewController.h"
#include "tests/sdk/channels/ChannelTestFixture.h"

namespace {

using channeltest::ChannelTest;
using channeltest::field;
using channeltest::ScriptedReply;
using vendor::LTInterface;
using vendor::PayOutcome;

// Served by GET; its payStates give each channel's name, description, image and platform id.
constexpr const char* kScriptPath = "/web/imprest/mobile3/payplatform_perchnook_ios.js";
// The channels in the script's order; the pay centre lists 100 and 198 of them.
constexpr const char* kScript = R"({"payStates":[
  {"name":"栗栗币充值卡","description":"栗子一卡通","imageName":"card","platformId":"100","extra":"2"},
  {"name":"手机充值卡","description":"移动联通电信","imageName":"mobile","platformId":"181"},
  {"name":"银行卡","description":"银联手机支付","imageName":"unionpay","platformId":"198"},
  {"name":"短信支付","description":"话费支付","imageName":"sms","platformId":"203"}]})";
// Rows in the pay centre's list, which holds only channels 100 and 198: the one-card channel
// first, the bank card second.
constexpr int kOneCardRow = 0;
constexpr int kBankCardRow = 1;

// PaymentEndCounters count succeeded, failed and closed payment ends. The card and SMS tests
// expect all three to stay at zero, and the bank card test expects them to move.
class FromPayCentreTest : public ChannelTest, protected channeltest::PaymentEndCounters {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        // The card channel screens are registered before the pay centre can open them.
        CardChannelScreens::registerAll();
        // Routes the script, the card query for platform 198 (one card of PRICE 10), and the order
        // create for 300 and 9, whose paymentParams carry tn=Y9 for the bank plug-in.
        server.route("GET", kScriptPath, ScriptedReply().withBody(kScript));
        server.route("POST", "/payweb/m/ajax/cards/query/37/198", ScriptedReply().withBody(
            R"({"code":1,"cards":[{"ID":1981,"PRICE":10,"MONEY":100,"CURRENCY_NAME":"栗栗币","CARD_NAME":"银联10元","PLATMENT_ID":"YL"}]})"));
        server.route("POST", "/payweb/app/300/9/order/create", ScriptedReply().withBody(
            R"({"msgcode":1,"orderNo":"Y9","cardType":{"name":"银联10元","point":100,"price":10},"paymentPlatform":null,
                "passport":{"account":"demo01"},"paymentParams":{"unionMobilePayImprestSubmit":"tn=Y9"}})"));
    }

    std::shared_ptr<PayWayViewController> openPayCentre() {
        // Opens the pay centre over root for passport demo01, with game 37 and the values 300, 9
        // and 0.
        VxComPlatform::showPayCenter("demo01", "37", "300", "9", 0, root);
        auto centre = std::dynamic_pointer_cast<PayWayViewController>(root->presentedViewController());
        EXPECT_TRUE(centre);
        // A missing pay centre has already failed through EXPECT_TRUE; returning null lets the
        // test's ASSERT stop there.
        if (!centre) return nullptr;
        EXPECT_TRUE(waitFor([&] { return !overlayOn(centre->view()); }));
        EXPECT_EQ(centre->data.size(), 2u);
        return centre;
    }

    template <class Screen>
    std::shared_ptr<Screen> choose(const std::shared_ptr<PayWayViewController>& centre, int row) {
        // Selecting the given row of section 0 puts the opened channel in pSubPayViewController.
        centre->didSelectRowAtIndexPath(*centre->tableView, {0, row});
        auto opened = centre->pSubPayViewController;
        // When the channel comes wrapped in a navigation controller, the channel screen is the
        // front of its stack.
        if (const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(opened)) {
            opened = navigation->viewControllers().front();
        }
        // Null when the opened screen is not a Screen, which the caller's ASSERT catches.
        return std::dynamic_pointer_cast<Screen>(opened);
    }

    // Pays with `cardNo` and each password in turn; each answer is the toast that follows.
    template <class Screen>
    void payWithEachPassword(const std::shared_ptr<Screen>& screen, const std::string& cardNo,
                             std::initializer_list<std::pair<const char*, const char*>> passwordsAndToasts) {
        for (const auto& [password, toast] : passwordsAndToasts) {
            screen->uiTxtCardId->setText(cardNo);
            screen->uiTxtPassword->setText(password);
            // An ASSERT in this void helper only returns from the helper, and the calling test
            // goes on after the failure.
            ASSERT_TRUE(ui::Touches::tap(screen->uiBtnPay));
            ASSERT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
            EXPECT_EQ(lastToast(), toast) << "password " << password;
            settle();
        }
    }
};

}  // namespace

TEST_F(FromPayCentreTest, BankCardPaidInThePluginClosesTheChannelAndThePayCentreAndSaysSo) {
    const auto centre = openPayCentre();
    ASSERT_TRUE(centre);
    const auto screen = choose<YinLianPayViewController>(centre, kBankCardRow);
    ASSERT_TRUE(screen);
    // Choosing the bank row makes 198 the current platform, which selects the card query routed in
    // SetUp.
    EXPECT_EQ(KVRPToolConstants::getInstance().currPlateId, 198);
    ASSERT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
    // The single card's PRICE 10 shows as 10.00.
    EXPECT_EQ(screen->uiLablePayValue->text(), "10.00");

    ASSERT_TRUE(ui::Touches::tap(screen->uiBtnPay));
    ASSERT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
    // The order screen is found through the topmost subview of the channel's view. Its title is
    // the channel's name from the script, and its number comes from the order reply.
    const auto orderScreen = std::dynamic_pointer_cast<OrderViewController>(screen->view()->subviews().back()->viewController());
    ASSERT_TRUE(orderScreen);
    EXPECT_EQ(orderScreen->titleLabel->text(), "银行卡");
    EXPECT_EQ(orderScreen->orderNo->text(), "Y9");

    // Cancelled in the plug-in: the screens stay for another try, nothing is announced.
    ASSERT_TRUE(ui::Touches::tap(orderScreen->payBtn));
    // A cancelled plug-in result counts nothing, and leaves the channel presented over the centre
    // and the order screen in place.
    LTInterface::shared().returnWithResult(LTInterface::resultFor(PayOutcome::cancelled));
    settle(1.0);
    EXPECT_EQ(closed.count + succeeded.count + failed.count, 0);
    EXPECT_EQ(centre->presentedViewController(), centre->pSubPayViewController);
    EXPECT_TRUE(orderScreen->view()->superview());

    // Paid on the plug-in's own screen: the person is told, and the channel and the pay centre close.
    ASSERT_TRUE(ui::Touches::tap(orderScreen->payBtn));
    // The second tap hands the plug-in the order taken from paymentParams, tn=Y9.
    EXPECT_EQ(LTInterface::shared().requests().back().order, "tn=Y9");
    const auto navigation = screen->navigationController();
    ASSERT_TRUE(navigation);
    // The plug-in's own screen is pushed onto the channel's navigation controller, where the test
    // picks the paid outcome.
    const auto plugin = std::dynamic_pointer_cast<vendor::OutcomePickerViewController>(navigation->topViewController());
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(ui::Touches::tap(plugin->buttonFor(PayOutcome::paid)));
    EXPECT_TRUE(toastShown("支付成功"));
    settle(1.0);
    // One paid outcome ends the payment once: one close, one success and no failure, with the
    // channel and the pay centre both dismissed.
    EXPECT_EQ(closed.count, 1);
    EXPECT_EQ(succeeded.count, 1);
    EXPECT_EQ(failed.count, 0);
    EXPECT_FALSE(centre->presentedViewController()) << "the channel is closed";
    EXPECT_FALSE(root->presentedViewController()) << "the pay centre is closed";
}

TEST_F(FromPayCentreTest, OneCardRefusedThenChargedOverThePayCentreAndClosedByItsBackButton) {
    // The one-card service accepts only card 8001 with password 123456, and answers msgcode 0 with
    // its message otherwise.
    server.route("POST", "/card/app/300/9/qxcard", [](const channeltest::ReceivedRequest& request) {
        const bool known = field(request, "cardNo") == "8001" && field(request, "cardPassword") == "123456";
        return ScriptedReply().withBody(known ? R"({"msgcode":1,"message":"充值成功"})" : R"({"msgcode":0,"message":"卡号或密码错误"})");
    });
    const auto centre = openPayCentre();
    ASSERT_TRUE(centre);
    const auto screen = choose<QuollOneCardPayViewController>(centre, kOneCardRow);
    ASSERT_TRUE(screen);
    // The one-card screen's view is added beside the pay centre's view instead of being presented
    // from it.
    EXPECT_EQ(screen->view()->superview(), centre->view()->superview()) << "laid over the pay centre";
    EXPECT_EQ(screen->titleNameLabel->text(), "栗栗币充值卡") << "the virtual-currency recharge card";
    EXPECT_EQ(screen->uiTxtCardId->placeholder, "请输入栗栗币充值卡卡号");
    EXPECT_EQ(screen->uiTxtPassword->placeholder, "请输入栗栗币充值卡密码");
    turn();
    // A wrong password first, then the right one, each toasting the server's message.
    payWithEachPassword(screen, "8001", {{"000000", "卡号或密码错误"}, {"123456", "充值成功"}});
    // Going back removes the one-card view and leaves the pay centre presented.
    screen->backToPayWayWindow();
    EXPECT_FALSE(screen->view()->superview());
    EXPECT_EQ(root->presentedViewController(), centre);
    EXPECT_EQ(closed.count + succeeded.count + failed.count, 0) << "the card channels announce nothing";
}

TEST_F(FromPayCentreTest, PhoneCardChargedOrRefusedFromItsOpener) {
    server.route("POST", "/payweb/m/ajax/cards/query/37/181", ScriptedReply().withBody(
        R"({"code":1,"cards":[{"ID":1811,"PRICE":30,"MONEY":300,"CURRENCY_NAME":"栗栗币","CARD_NAME":"移动30元","PLATMENT_ID":"SZX"}]})"));
    // The phone-card service answers msgcode 1 either way. The outcome sits in
    // paymentParams.msgcode: 200 for password 111111 and 301 for any other.
    server.route("POST", "/payweb/app/300/9/phonecard", [](const channeltest::ReceivedRequest& request) {
        const bool known = field(request, "cardPassword") == "111111";
        return ScriptedReply().withBody(known ? R"({"msgcode":1,"message":"已提交","paymentParams":{"msgcode":200}})"
                                              : R"({"msgcode":1,"message":"x","paymentParams":{"msgcode":301}})");
    });
    const auto centre = openPayCentre();
    ASSERT_TRUE(centre);
    // Platform 181 is not among the centre's two rows, so the channel is opened through its own
    // method.
    centre->MobileCardPay("");
    const auto screen = std::dynamic_pointer_cast<MobileCardpayViewController>(centre->pSubPayViewController);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
    // A 301 is toasted with its number, while a 200 toasts the top-level message.
    payWithEachPassword(screen, "1300", {{"000000", "发生错误，错误号:301"}, {"111111", "已提交"}});
    screen->backToPayWayWindow();
    EXPECT_FALSE(screen->view()->superview());
    EXPECT_EQ(closed.count + succeeded.count + failed.count, 0);
}

TEST_F(FromPayCentreTest, SmsPaySentOrCancelledInTheComposer) {
    // With this carrier, the form below warns about China Telecom; the 203 query supplies card
    // 2033 and the 202 query supplies none.
    useCarrier("3");
    server.route("POST", "/payweb/m/ajax/cards/query/37/202", ScriptedReply().withBody(R"({"code":1,"cards":[]})"));
    server.route("POST", "/payweb/m/ajax/cards/query/37/203",
                 ScriptedReply().withBody(R"({"code":1,"cards":[{"ID":2033,"CARD_NAME":"电信2元","PLATMENT_ID":"DX"}]})"));
    server.route("POST", "/payweb/app/point/query/2033", ScriptedReply().withBody(
        R"({"result":1,"card":[[{"id":2033,"point":20,"price":2,"properties":"31X"},{"unitName":"栗栗币"}]]})"));
    // The order reply's message carries 10690000 after the comma, and the sent message goes to
    // that recipient.
    server.route("POST", "/payweb/app/300/9/shenfsms/order/create",
                 ScriptedReply().withBody(R"({"code":"1","message":"QX#Q1,10690000"})"));
    const auto centre = openPayCentre();
    ASSERT_TRUE(centre);
    centre->messagePay("");
    const auto screen = std::dynamic_pointer_cast<MessageViewController>(centre->pSubPayViewController);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
    // Cleared so the outbox holds only messages sent in this loop.
    device::MessageOutbox::clear();
    // The first pass cancels in the composer and the second sends, so exactly one message is sent
    // in all.
    for (const bool send : {false, true}) {
        ASSERT_TRUE(ui::Touches::tap(screen->uiButtonPay));
        ASSERT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
        const auto form = screen->uiWinSendMMS;
        ASSERT_TRUE(form);
        EXPECT_EQ(form->uiLabelSIPDescription->text(), "请确定您的本机号码运营商为中国电信，如果是非中国电信的号码会导致充值失败！");
        ASSERT_TRUE(ui::Touches::tap(form->uiButtonSend));
        const auto composer = std::dynamic_pointer_cast<device::MessageComposeViewController>(form->presentedViewController());
        ASSERT_TRUE(composer);
        // userSent and userCancelled play the person's choice in the composer.
        if (send) composer->userSent();
        else composer->userCancelled();
        EXPECT_EQ(lastToast(), send ? "信息发送成功" : "信息发送取消");
        EXPECT_EQ(device::MessageOutbox::sent().size(), send ? 1u : 0u);
        // buttonBack removes the form, so the next pass taps pay on the channel screen again.
        form->buttonBack();
        EXPECT_FALSE(form->view()->superview());
        settle();
    }
    EXPECT_EQ(device::MessageOutbox::sent()[0].recipients, std::vector<std::string>{"10690000"});
    EXPECT_EQ(closed.count + succeeded.count + failed.count, 0) << "SMS pay reports no result";
    screen->backToPayWayWindow();
    EXPECT_FALSE(screen->view()->superview());
}
