/*
 * Tests the one-card pay screen, which checks its entries and then posts the card to its own order
 * path. Opening the screen shows an overlay while a captcha probe waits one run-loop turn;
 * openReady runs that turn so that each test starts with the captcha decision made. The helpers
 * fill all three fields together and pay through a real tap, then assert that exactly one new
 * order request arrived. The tests cover the order in which missing entries are refused, the
 * fields as they are sent, when a toast is shown, captcha renewal, foreign notifications and
 * keyboard room.
 */
#include "sdk/channels/QuollOneCardPayViewController.h"

#include <gtest/gtest.h>

#include "platform/ui/Keyboard.h"
#include "platform/ui/Touches.h"
#include "sdk/paycentre/OrderNotifications.h"
#include "tests/sdk/channels/ChannelTestFixture.h"

namespace {

using channeltest::ChannelTest;
using channeltest::field;
using channeltest::ScriptedReply;
using Screen = QuollOneCardPayViewController;

// Every order from this screen lands on this path; the tests count requests here.
constexpr const char* kOrderPath = "/card/app/300/9/qxcard";

class OneCardTest : public ChannelTest {
protected:
    // Opens the screen and lets the captcha decision run.
    std::shared_ptr<Screen> openReady() {
        auto screen = open<Screen>();
        // The overlay stays up until the captcha probe gets its turn, so it is checked before and
        // after turn().
        EXPECT_TRUE(overlayOn(screen->view())) << "the probe waits for the next turn";
        turn();
        EXPECT_FALSE(overlayOn(screen->view()));
        return screen;
    }

    // The captcha defaults to empty so that no-captcha cases can leave it out; all three fields
    // are always overwritten.
    void fill(const std::shared_ptr<Screen>& screen, const std::string& cardNo, const std::string& password,
              const std::string& captcha = "") {
        screen->uiTxtCardId->setText(cardNo);
        screen->uiTxtPassword->setText(password);
        screen->uiTxtValidate->setText(captcha);
    }

    void payAndWait(const std::shared_ptr<Screen>& screen) {
        // Counting before the tap lets the final assertion require exactly one new order, not
        // merely some order.
        const auto before = server.requestsFor(kOrderPath).size();
        ASSERT_TRUE(ui::Touches::tap(screen->uiBtnPay));
        ASSERT_TRUE(waitFor([&] { return !overlayOn(screen->view()); }));
        ASSERT_EQ(server.requestsFor(kOrderPath).size(), before + 1);
    }
};

}  // namespace

// Entries are checked card number first, then password, then captcha: a missing card number wins
// even when the other two are filled, and no refusal raises the overlay or sends anything.
TEST_F(OneCardTest, RefusesMissingEntriesInOrderAndSendsNothing) {
    answerCaptcha("/card", true);
    const auto screen = openReady();
    ASSERT_TRUE(screen->bNeedValidateImage);
    EXPECT_FALSE(screen->uiValidateView->isHidden());
    EXPECT_TRUE(screen->uiTxtPassword->secureTextEntry);
    // The account label shows the passport from the fixture's session.
    EXPECT_EQ(screen->uiLabelAccount->text(), "demo01");
    const struct {
        const char *cardNo, *password, *captcha, *toast;
    } cases[] = {
        {"", "", "", "请填写充值卡号!"},
        {"", "pw", "ab", "请填写充值卡号!"},
        {"8001", "", "ab", "请填写密码!"},
        {"8001", "pw", "", "请填写验证码!"},
    };
    for (const auto& c : cases) {
        fill(screen, c.cardNo, c.password, c.captcha);
        screen->startPayQuollOneCard();
        EXPECT_EQ(lastToast(), c.toast) << c.cardNo << "/" << c.password << "/" << c.captcha;
        EXPECT_FALSE(overlayOn(screen->view()));
        settle();
    }
    EXPECT_TRUE(server.requestsFor(kOrderPath).empty());
}

TEST_F(OneCardTest, SendsTheCardToTheCardServiceAndShowsOnlyATwoEntryAnswer) {
    int answers = 0;
    // The counter lets the first order get a two-entry answer and later orders get a three-entry
    // one.
    server.route("POST", kOrderPath, [&answers](const channeltest::ReceivedRequest&) {
        ++answers;
        const char* body = answers == 1 ? R"({"msgcode":1,"message":"充值成功"})" : R"({"msgcode":1,"message":"x","orderNo":"A"})";
        return ScriptedReply().withBody(body);
    });
    const auto screen = openReady();
    EXPECT_FALSE(screen->bNeedValidateImage);
    EXPECT_TRUE(screen->uiValidateView->isHidden());
    // A space, an ampersand and an equals sign check that the card and password arrive unchanged.
    fill(screen, "8001 2002", "p&w=1");
    payAndWait(screen);
    const auto sent = server.requestsFor(kOrderPath).back();
    EXPECT_EQ(field(sent, "cardNo"), "8001 2002");
    EXPECT_EQ(field(sent, "cardPassword"), "p&w=1");
    // No product name is sent at all on this channel.
    EXPECT_EQ(field(sent, "productName"), "<absent>");
    EXPECT_EQ(field(sent, "passport"), "demo01");
    EXPECT_EQ(field(sent, "amount"), "1");
    // With no captcha needed, both captcha fields are still sent, empty.
    EXPECT_EQ(field(sent, "captchaValue"), "") << "no captcha needed";
    EXPECT_EQ(field(sent, "random"), "");
    EXPECT_EQ(lastToast(), "充值成功");
    settle();

    payAndWait(screen);
    // An answer with more than the status and message shows no toast.
    EXPECT_TRUE(toasts().empty()) << "a longer answer says nothing";
    EXPECT_EQ(screen->uiTxtCardId->text(), "8001 2002") << "the fields keep their text";
}

TEST_F(OneCardTest, EachAnswerOrFailureRenewsANeededCaptcha) {
    answerCaptcha("/card", true);
    // An HTML body cannot be read as an answer, so the order-failure toast follows.
    server.route("POST", kOrderPath, ScriptedReply().withBody("<html>busy</html>"));
    const auto screen = openReady();
    const std::string first = screen->nssUUID;
    ASSERT_FALSE(first.empty());
    fill(screen, "8001", "pw", "ab12");
    payAndWait(screen);
    const auto sent = server.requestsFor(kOrderPath).back();
    EXPECT_EQ(field(sent, "captchaValue"), "ab12");
    // The random field carries the captcha token that was current when pay was tapped.
    EXPECT_EQ(field(sent, "random"), first);
    EXPECT_EQ(lastToast(), "订单生成失败!");
    const std::string second = screen->nssUUID;
    EXPECT_NE(second, first);
    settle();

    // Dropping the connection gives the transport-failure path, which also renews the captcha.
    server.route("POST", kOrderPath, ScriptedReply().withBody("x").droppingAfter(0));
    payAndWait(screen);
    EXPECT_EQ(lastToast(), "网络连接错误!");
    EXPECT_NE(screen->nssUUID, second);
}

TEST_F(OneCardTest, AnAnswerToAnotherScreensOrderIsNotShownHere) {
    const auto screen = openReady();
    // A failure posted for another screen's order shows nothing here.
    core::NotificationCenter::defaultCenter().post(OrderNotifications::orderRequestFailed);
    EXPECT_TRUE(toasts().empty());
    screen->backToPayWayWindow();
    EXPECT_FALSE(screen->view()->superview());
}

TEST_F(OneCardTest, TheScreenMakesRoomOnlyForAnOnScreenKeyboard) {
    const auto screen = openReady();
    const double top = screen->view()->frame().y();
    // Typing with the on-screen keyboard raises the view, and resigning puts it back at its first
    // y.
    ASSERT_TRUE(ui::Touches::typeText(screen->uiTxtCardId, "8"));
    EXPECT_LT(screen->view()->frame().y(), top) << "the cards' fields rise above the keyboard";
    screen->uiTxtCardId->resignFirstResponder();
    EXPECT_EQ(screen->view()->frame().y(), top);

    // With a hardware keyboard set, typing leaves the frame where it is; the flag is reset so
    // later tests get the on-screen keyboard.
    ui::Keyboard::setHardwareKeyboard(true);
    ASSERT_TRUE(ui::Touches::typeText(screen->uiTxtPassword, "1"));
    EXPECT_EQ(screen->view()->frame().y(), top) << "a keyboard of the person's own takes no room";
    ui::Keyboard::setHardwareKeyboard(false);
}
