// The two feedback screens against the operator platform on a loopback server, made as the account
// tab makes them: from the settings storyboard, pushed onto a navigation stack.
#include "services/settings/FDScene.h"
#include "services/settings/FeedBackVC.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/core/Text.h"
#include "platform/core/Utf8.h"
#include "platform/net/Url.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Touches.h"
#include "tests/services/settings/SettingsProgramTest.h"
#include "tests/support/AnalyticsEvents.h"

using testsupport::SettingsProgramTest;
using testsupport::ScriptedReply;

namespace {

// The request path the loopback server answers and the tests read sent requests from.
constexpr const char* kPath = "/platform/center/feedback";

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

class FeedbackTest : public SettingsProgramTest {
protected:
    // Each call makes a new navigation stack and sets it as the window's root, so any screen
    // opened earlier is dropped.
    template <typename Screen>
    std::shared_ptr<Screen> open(const char* identifier) {
        auto board = ui::Storyboard::storyboardWithName("SettingScene");
        EXPECT_NE(board, nullptr);
        auto screen = board ? std::dynamic_pointer_cast<Screen>(board->instantiateViewControllerWithIdentifier(identifier))
                            : nullptr;
        EXPECT_NE(screen, nullptr);
        if (!screen) return nullptr;
        stack = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(stack);
        stack->pushViewController(screen, false);
        window->layoutIfNeeded();
        return screen;
    }

    // The form fields of the one feedback request sent.
    std::map<std::string, std::string> sentFields() const {
        // Exactly one request to the feedback path is expected; any other count fails, and an
        // empty list gives no fields.
        const auto sent = server.requestsFor(kPath);
        EXPECT_EQ(sent.size(), 1u);
        std::map<std::string, std::string> fields;
        if (sent.empty()) return fields;
        // The body is read as form fields: pairs split on '&', then on the first '='. A name or
        // value that cannot be unescaped is stored as "?".
        for (const auto pair : core::split(sent.front().body, '&')) {
            const auto equals = pair.find('=');
            fields[net::percentUnescape(pair.substr(0, equals)).value_or("?")] =
                net::percentUnescape(pair.substr(equals + 1)).value_or("?");
        }
        return fields;
    }

    void send(FeedbackForm& screen) {
        screen.postUserFeedBack();
        // Waits until the activity indicator goes away, which marks the end of the request.
        ASSERT_TRUE(waitFor([&] { return !indicatorShown(); }));
    }

    std::shared_ptr<ui::NavigationController> stack;
    testsupport::AnalyticsEvents analytics;
};

TEST_F(FeedbackTest, OpensWithThePlaceholderAndTheSubmitButtonOff) {
    const auto screen = open<FDScene>(FDScene::kStoryboardIdentifier);
    EXPECT_EQ(screen->contentView->text(), FDScene::kPlaceholder);
    // The screen's text copy starts as the placeholder too.
    EXPECT_EQ(screen->contentTxT, FDScene::kPlaceholder);
    EXPECT_FALSE(screen->submitButton->isEnabled());
    EXPECT_EQ(screen->charNumLbl->text(), "还可以输入200字");
    EXPECT_EQ(screen->title(), "意见反馈");
    // Opening the screen records exactly one analytics event.
    EXPECT_EQ(analytics.recorded(), std::vector<std::string>{"fankui"});

    // Editing empties the view; leaving it empty puts the placeholder back.
    ASSERT_TRUE(screen->contentView->becomeFirstResponder());
    // The placeholder is cleared on focus and comes back when the view is left empty.
    EXPECT_EQ(screen->contentView->text(), "");
    EXPECT_TRUE(screen->contentView->resignFirstResponder());
    EXPECT_EQ(screen->contentView->text(), FDScene::kPlaceholder);
}

// The limit is 200 UTF-16 units of the resulting text; a character beyond the basic plane counts
// two, and an edit that would pass the limit is refused whole.
TEST_F(FeedbackTest, CounterCountsUtf16UnitsAndRefusesEditsPastTheLimit) {
    const std::string emoji = "😀";
    struct Case {
        const char* name;
        std::string before;
        std::string typed;  // empty: one deletion at the end
        bool accepted;
        std::size_t length;  // UTF-16 units afterwards
        std::string counter;
    };
    // Each case starts from a fresh screen. 198 'a' plus an emoji (2 units) makes 200 and is
    // accepted, while 199 plus an emoji makes 201 and is refused. Deleting an emoji removes both
    // its units, 102 down to 100.
    const Case cases[] = {
        {"200th character", repeated("a", 199), "b", true, 200, "还可以输入0字"},
        {"201st character", repeated("a", 200), "b", false, 200, "还可以输入0字"},
        {"deletion at 199", repeated("a", 200), "", true, 199, "还可以输入1字"},
        {"emoji into one unit left", repeated("a", 199), emoji, false, 199, "还可以输入1字"},
        {"emoji into two units left", repeated("a", 198), emoji, true, 200, "还可以输入0字"},
        {"deleting an emoji", repeated("a", 100) + emoji, "", true, 100, "还可以输入100字"},
        {"Chinese counts one each", repeated("中", 50), "文", true, 51, "还可以输入149字"},
        {"paste past the limit", repeated("a", 10), repeated("b", 191), false, 10, "还可以输入190字"},
        {"paste up to the limit", repeated("a", 10), repeated("b", 190), true, 200, "还可以输入0字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto screen = open<FDScene>(FDScene::kStoryboardIdentifier);
        ASSERT_TRUE(screen->contentView->insertText(c.before));
        // Inserting or deleting reports whether the edit was accepted.
        const bool accepted = c.typed.empty() ? screen->contentView->deleteBackward() : screen->contentView->insertText(c.typed);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(core::Utf8::utf16Length(screen->contentView->text()), c.length);
        EXPECT_EQ(screen->charNumLbl->text(), c.counter);
        // Every accepted edit is copied into the screen's text copy.
        EXPECT_EQ(screen->contentTxT, screen->contentView->text());
    }
}

TEST_F(FeedbackTest, SubmitButtonFollowsEachScreensRule) {
    struct Case {
        std::string text;
        bool fdScene;
        bool feedBackVC;
    };
    // Each screen turns the button off for its own placeholder only. Only the typed screen also
    // treats newlines as blank.
    const Case cases[] = {
        {"扫码闪退", true, true},
        {"  \t ", false, false},
        // The simple screen trims only blanks; sending such a text still sends nothing.
        {"\n\n", true, false},
        {FDScene::kPlaceholder, false, true},
        {FeedBackVC::feedbackPlaceHolder(), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto simple = open<FDScene>(FDScene::kStoryboardIdentifier);
        ASSERT_TRUE(ui::Touches::typeText(simple->contentView, c.text));
        EXPECT_EQ(simple->submitButton->isEnabled(), c.fdScene);
        // The second open replaces the simple screen on the window before the typed one is
        // checked.
        const auto typed = open<FeedBackVC>(FeedBackVC::kStoryboardIdentifier);
        ASSERT_TRUE(ui::Touches::typeText(typed->contentView, c.text));
        EXPECT_EQ(typed->submitButton->isEnabled(), c.feedBackVC);
    }
}

TEST_F(FeedbackTest, BlankTextTakesTheFocusAndSendsNothing) {
    const auto screen = open<FDScene>(FDScene::kStoryboardIdentifier);
    // Ending editing first lets the test check that the tap itself gives the focus back.
    ASSERT_TRUE(ui::Touches::typeText(screen->contentView, "\n \n"));
    screen->view()->endEditing(true);
    ASSERT_FALSE(screen->contentView->isFirstResponder());
    ASSERT_TRUE(ui::Touches::tap(screen->submitButton));
    EXPECT_TRUE(screen->contentView->isFirstResponder());
    EXPECT_FALSE(indicatorShown());
    core::RunLoop::main().runUntilIdle();
    // Running the loop until idle shows that no request was queued and left pending.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(FeedbackTest, SimpleScreenSendsTheTextUntrimmedWithAnEmptyContact) {
    server.route("POST", kPath, json(R"({"code":0,"msg":"感谢您的反馈"})"));
    const auto screen = open<FDScene>(FDScene::kStoryboardIdentifier);
    // Spaces at both ends, '&' and '=' test that the text is neither trimmed nor split by the form
    // encoding.
    const std::string text = " 话费&流量=不对？ ";
    ASSERT_TRUE(ui::Touches::typeText(screen->contentView, text));
    ASSERT_TRUE(ui::Touches::tap(screen->submitButton));
    EXPECT_TRUE(indicatorShown());
    ASSERT_TRUE(waitFor([&] { return !indicatorShown(); }));
    // The simple screen sends an empty contact and appId 3, with the text exactly as typed.
    EXPECT_EQ(sentFields(), (std::map<std::string, std::string>{{"contact", ""}, {"context", text}, {"appId", "3"}}));

    EXPECT_EQ(toasts(), std::vector<std::string>{"提交成功"});
    // After success, the view shows the placeholder again and the button turns off.
    EXPECT_EQ(screen->contentView->text(), FDScene::kPlaceholder);
    EXPECT_FALSE(screen->submitButton->isEnabled());
    // The copy keeps the sent text until the next edit.
    EXPECT_EQ(screen->contentTxT, text);
}

TEST_F(FeedbackTest, SimpleScreenRepliesOtherThanSuccessKeepTheText) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::vector<std::string> toasts;
    };
    // Only a numeric code of 0 counts as success. A "msg" is shown as a toast when one is present;
    // a body that is not JSON, or a transfer cut short, shows nothing.
    const Case cases[] = {
        {"refused", json(R"({"code":1002,"msg":"请填写反馈内容"})"), {"请填写反馈内容"}},
        {"refused with code as text", json(R"({"code":"7","msg":"太频繁了"})"), {"太频繁了"}},
        {"no code is no success", json(R"({"msg":"服务器忙"})"), {"服务器忙"}},
        {"no code and no message", json(R"({"value":1})"), {}},
        {"not JSON", json("<html>"), {}},
        {"transfer failed", json(R"({"code":0})").droppingAfter(3), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("POST", kPath, c.reply);
        const auto screen = open<FDScene>(FDScene::kStoryboardIdentifier);
        ASSERT_TRUE(ui::Touches::typeText(screen->contentView, "充值未到账"));
        const auto before = server.requestsFor(kPath).size();
        screen->postUserFeedBack();
        // Waits for a new request and for the indicator to go away, because each case's screen is
        // new but the server keeps every request.
        ASSERT_TRUE(waitFor([&] { return server.requestsFor(kPath).size() > before && !indicatorShown(); }));
        EXPECT_EQ(toasts(), c.toasts);
        // Whenever the reply is not a success, the typed text stays and the button stays on.
        EXPECT_EQ(screen->contentView->text(), "充值未到账");
        EXPECT_TRUE(screen->submitButton->isEnabled());
    }
}

TEST_F(FeedbackTest, TypedScreenSendsContactAndType) {
    server.route("POST", kPath, json(R"({"code":0})"));
    const auto screen = open<FeedBackVC>(FeedBackVC::kStoryboardIdentifier);
    // The first radio button is selected at first, which sends type 1.
    EXPECT_TRUE(screen->radio1->isSelected());
    ASSERT_TRUE(ui::Touches::typeText(screen->contentView, "界面卡顿"));
    send(*screen);
    EXPECT_EQ(sentFields(),
              (std::map<std::string, std::string>{{"contact", ""}, {"context", "界面卡顿"}, {"appId", "3"}, {"type", "1"}}));

    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    // The success alert is dismissed so the second submission starts with no alert showing.
    ui::AlertView::visibleAlerts().front()->tapButtonAtIndex(0);

    // The third button (tag 1003) selects type 3 alone; the phone goes as typed.
    ASSERT_TRUE(ui::Touches::tap(screen->radio3));
    EXPECT_EQ(screen->radio3->tag, 1003);
    EXPECT_EQ(screen->type, 3);
    EXPECT_FALSE(screen->radio1->isSelected());
    EXPECT_TRUE(screen->radio3->isSelected());
    ASSERT_TRUE(ui::Touches::typeText(screen->phoneNumTextF, "170 8888"));
    ASSERT_TRUE(ui::Touches::typeText(screen->contentView, "又卡了"));
    const auto sent = server.requestsFor(kPath).size();
    screen->postUserFeedBack();
    ASSERT_TRUE(waitFor([&] { return server.requestsFor(kPath).size() > sent && !indicatorShown(); }));
    const auto body = server.requestsFor(kPath).back().body;
    // The space in the phone number is sent percent-encoded as %20.
    EXPECT_NE(body.find("contact=170%208888"), std::string::npos) << body;
    EXPECT_NE(body.find("type=3"), std::string::npos) << body;
}

TEST_F(FeedbackTest, TypedScreenAnswersEachReply) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        bool alert;
        std::vector<std::string> toasts;
    };
    const Case cases[] = {
        {"accepted", json(R"({"code":0})"), true, {}},
        {"refused", json(R"({"code":3,"msg":"内容过短"})"), false, {"内容过短"}},
        {"no code", json(R"({"msg":"稍后再试"})"), false, {"稍后再试"}},
        {"message not text", json(R"({"code":3,"msg":5})"), false, {}},
        {"empty reply", json("{}"), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("POST", kPath, c.reply);
        const auto screen = open<FeedBackVC>(FeedBackVC::kStoryboardIdentifier);
        ASSERT_TRUE(ui::Touches::typeText(screen->contentView, "建议增加夜间模式"));
        const auto before = server.requestsFor(kPath).size();
        screen->postUserFeedBack();
        ASSERT_TRUE(waitFor([&] { return server.requestsFor(kPath).size() > before && !indicatorShown(); }));
        EXPECT_EQ(toasts(), c.toasts);
        const auto alerts = ui::AlertView::visibleAlerts();
        // Only an accepted reply shows the success alert. A "msg" that is not a string shows no
        // toast.
        ASSERT_EQ(alerts.size(), c.alert ? 1u : 0u);
        if (c.alert) {
            EXPECT_EQ(alerts.front()->title, "提交成功");
            EXPECT_EQ(alerts.front()->message, "我们会尽快处理，感谢您对袋鼬移动的关注和支持\n");
            EXPECT_EQ(alerts.front()->buttonTitleAtIndex(0), "我知道了");
            alerts.front()->tapButtonAtIndex(0);
            // Dismissing the success alert resets the view to the typed screen's placeholder and
            // turns the button off.
            EXPECT_EQ(screen->contentView->text(), FeedBackVC::feedbackPlaceHolder());
            EXPECT_FALSE(screen->submitButton->isEnabled());
        } else {
            EXPECT_EQ(screen->contentView->text(), "建议增加夜间模式");
        }
    }
}

TEST_F(FeedbackTest, LeftBeforeTheReplyTheScreenTakesItsIndicatorAlongAndStillHearsTheReply) {
    // The reply is held back by the server until released.
    server.route("POST", kPath, json(R"({"code":0,"msg":"感谢您的反馈"})").held());
    const auto screen = open<FDScene>(FDScene::kStoryboardIdentifier);
    ASSERT_TRUE(ui::Touches::typeText(screen->contentView, "话费不对"));
    ASSERT_TRUE(ui::Touches::tap(screen->submitButton));
    // Popping the screen while the request is pending takes its activity indicator away with it.
    EXPECT_TRUE(leavingTakesTheIndicatorAlong([&] { stack->popViewControllerAnimated(true); }));

    server.release();
    ASSERT_TRUE(waitFor([&] { return toasts() == std::vector<std::string>{"提交成功"}; }));
    // The reply that arrives after the screen is gone still gives the success toast and leaves no
    // indicator showing.
    EXPECT_FALSE(indicatorShown());
}

}  // namespace
