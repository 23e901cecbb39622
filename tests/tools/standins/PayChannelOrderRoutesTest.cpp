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

class PayChannelOrderRoutesTest : public standinstest::StandinsFixture {
protected:
    void SetUp() override {
        StandinsFixture::SetUp();
        pointTheAppAtTheStandins();
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
        auto& state = KVRPToolConstants::getInstance();
        state.payAccount = "17088886666";
        state.payAccessId = "300";
        state.payAccessType = "9";
        state.payGameId = "37";
    }
    void TearDown() override {
        testsupport::manualClock().advance(3.0);
        core::RunLoop::main().runUntilIdle();
    }

    template <class Screen>
    std::shared_ptr<Screen> open() {
        auto screen = std::make_shared<Screen>();
        window->addSubview(screen->view());
        return screen;
    }
    static bool loaded(const std::shared_ptr<ui::View>& view) {
        return core::RunLoop::main().runUntil([&] { return !view->viewWithTag(QuollUtil::kLoadingTag); }, 30.0);
    }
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
    testsupport::manualClock().advance(0);
    core::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(loaded(screen->view()));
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
    facts.carrierName = "CTCarrier [中国联通]";
    device::DeviceInfo::setCurrent(facts);
    const auto screen = open<MessageViewController>();
    ASSERT_TRUE(loaded(screen->view()));
    EXPECT_EQ(screen->pAllLianTongButtonInfoMap.size(), 2u);
    EXPECT_EQ(screen->pAllDianXinButtonInfoMap.size(), 1u);
    EXPECT_EQ(screen->pAllLianTongButtonInfoMap.at("2031").cardName, "联通短信1元");
    screen->uiTxtValidate->setText("a1b2");
    screen->startMessagePay();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return screen->uiWinSendMMS != nullptr; }, 30.0));
    EXPECT_EQ(screen->uiWinSendMMS->uiLabelSendToNumber->text(), "10690000");
    EXPECT_EQ(screen->uiWinSendMMS->uiLabelSendContent->text().rfind("QX#QC", 0), 0u);
}
