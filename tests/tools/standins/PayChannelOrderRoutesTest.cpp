// The card and SMS pay channels, the app's own screens, against the stand-ins' pay service.
#include <gtest/gtest.h>

#include "platform/core/RunLoop.h"
#include "platform/device/DeviceInfo.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sdk/channels/MessageViewController.h"
#include "sdk/channels/QuollOneCardPayViewController.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/QuollUtil.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ViewTexts.h"
#include "tests/tools/standins/StandinsFixture.h"

namespace {

// Fixture for the pay-channel screens. Each test gets a visible window plus the pay account and
// access values that the screens read from the shared KVRPToolConstants.
class PayChannelOrderRoutesTest : public standinstest::StandinsFixture {
protected:
    void SetUp() override {
        StandinsFixture::SetUp();
        pointTheAppAtTheStandins();
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
        // These values sit in a process-wide singleton, so they are set again here for every test,
        // whatever earlier tests left in it.
        auto& state = KVRPToolConstants::getInstance();
        state.payAccount = "17088886666";
        state.payAccessId = "300";
        state.payAccessType = "9";
        state.payGameId = "37";
    }
    // Advances the manual clock by 3 seconds and drains the run loop, so timers a test started
    // fire before the next test begins.
    void TearDown() override {
        testsupport::manualClock().advance(3.0);
        core::RunLoop::main().runUntilIdle();
    }

    template <class Screen>
    std::shared_ptr<Screen> open() {
        // Screens are added as window subviews rather than presented, which is why lastToast can
        // scan that same subview list.
        auto screen = std::make_shared<Screen>();
        window->addSubview(screen->view());
        return screen;
    }
    static bool loaded(const std::shared_ptr<ui::View>& view) {
        // A view counts as loaded once no subview carries the loading tag. Waits up to 30 seconds
        // and reports whether that happened.
        return core::RunLoop::main().runUntil([&] { return !view->viewWithTag(QuollUtil::kLoadingTag); }, 30.0);
    }
    // Answers the text of the last window subview whose labels show any text, that is, the most
    // recently added one with text.
    std::string lastToast() const {
        std::string text;
        for (const auto& view : window->subviews()) {
            if (const auto shown = testsupport::labelTextIn(view); !shown.empty()) text = shown;
        }
        return text;
    }

    std::shared_ptr<ui::Window> window;
};

}  // namespace

TEST_F(PayChannelOrderRoutesTest, TheDemoOneCardIsChargedOnceAndAnyOtherRefused) {
    const auto screen = open<QuollOneCardPayViewController>();
    // A zero advance still lets timers that are already due run before the loading wait.
    testsupport::manualClock().advance(0);
    core::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(loaded(screen->view()));
    // The same card is tried three times: the wrong password is refused, the right one charges,
    // and a second charge with the right one is refused because the card is spent.
    for (const auto& [password, toast] : {std::pair{"000000", "卡号或密码错误"}, std::pair{"123456", "充值成功，100栗栗币已到账"},
                                          std::pair{"123456", "该卡已使用"}}) {
        screen->uiTxtCardId->setText("8001000100010001");
        screen->uiTxtPassword->setText(password);
        screen->uiTxtValidate->setText("a1b2");
        screen->startPayQuollOneCard();
        ASSERT_TRUE(loaded(screen->view()));
        EXPECT_EQ(lastToast(), toast);
    }
}

TEST_F(PayChannelOrderRoutesTest, AChinaUnicomSimGetsItsAmountsAndAnOrderFormWithTheNumberToText) {
    auto facts = device::DeviceInfo::current();
    // The carrier name decides which SMS amounts the screen offers, so it is set before the screen
    // opens.
    facts.carrierName = "CTCarrier [中国联通]";
    device::DeviceInfo::setCurrent(facts);
    const auto screen = open<MessageViewController>();
    ASSERT_TRUE(loaded(screen->view()));
    EXPECT_EQ(screen->pAllLianTongButtonInfoMap.size(), 2u);
    EXPECT_EQ(screen->pAllDianXinButtonInfoMap.size(), 1u);
    EXPECT_EQ(screen->pAllLianTongButtonInfoMap.at("2031").cardName, "联通短信1元");
    screen->uiTxtValidate->setText("a1b2");
    screen->startMessagePay();
    // The send window exists only once the order reply has come back, so its pointer is polled
    // rather than checked at once.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return screen->uiWinSendMMS != nullptr; }, 30.0));
    EXPECT_EQ(screen->uiWinSendMMS->uiLabelSendToNumber->text(), "10690000");
    EXPECT_EQ(screen->uiWinSendMMS->uiLabelSendContent->text().rfind("QX#QC", 0), 0u);
}

TEST_F(PayChannelOrderRoutesTest, APhoneCardOrderedAsATypeItsChannelLacksIsRefusedAndStaysUnspent) {
    const std::string session = operatorSession();
    ASSERT_FALSE(session.empty());
    httplib::Client http(server->origin());
    // Reads the balance over the operator session each time, so the values before and after the
    // orders can be compared.
    const auto balance = [&] { return biboBalance(session); };
    const auto order = [&](const std::string& cardTypeId) {
        const auto reply = http.Post("/app/300/9/phonecard",
                                     httplib::Params{{"cardNo", "13000000000000001"}, {"cardPassword", "111111"},
                                                     {"cardTypeId", cardTypeId}, {"productName", "移动充值卡30元"}});
        return reply ? core::parseJson(reply->body).value_or(core::Value()) : core::Value();
    };
    const long before = balance();
    // A negative balance is taken to mean the read failed, which would make the comparisons below
    // meaningless.
    ASSERT_GE(before, 0);
    // 2021 is a card of the China Mobile SMS channel, not of the phone card's.
    for (const char* type : {"2021", "9999", ""}) {
        const auto answer = order(type);
        // A refused type still answers msgcode 0, and only the message carries the refusal.
        EXPECT_EQ(answer.value("msgcode", -1), 0) << type;
        EXPECT_EQ(answer.value("message", ""), "充值卡类型不存在") << type;
    }
    EXPECT_EQ(balance(), before);
    EXPECT_EQ(order("1811").value("message", ""), "充值卡已提交，移动充值卡30元稍后到账");
    // A card type that belongs to the phone card's own channel is accepted and raises the balance
    // by 300 at once.
    EXPECT_EQ(balance(), before + 300);
}
