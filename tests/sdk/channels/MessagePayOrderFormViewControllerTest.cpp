/*
 * Tests the SMS order form, which takes an order message of the form "content,number", shows both
 * parts and hands them to the system text composer only when the person taps send. showForm lays a
 * form's view over the pay centre's, as the fixture's open does, and composerOf reads back
 * whatever the form presented. Each composer ending is checked through the toast it leaves, and
 * the form's refusals through the toast given instead of a composer. The fixture's TearDown
 * removes the views and turns text messaging back on after each test.
 */
#include "sdk/channels/MessagePayOrderFormViewController.h"

#include <gtest/gtest.h>

#include "platform/ui/Touches.h"
#include "tests/sdk/channels/ChannelTestFixture.h"

namespace {

using channeltest::ChannelTest;
using device::MessageComposeResult;
using device::MessageComposeViewController;
using Form = MessagePayOrderFormViewController;

class MessagePayOrderFormTest : public ChannelTest {
protected:
    // The form takes its message in the constructor, which open<Screen>() has no way to pass, so
    // it is built and laid over the root's view here.
    std::shared_ptr<Form> showForm(std::optional<std::string> message) {
        auto form = std::make_shared<Form>(std::move(message));
        root->view()->addSubview(form->view());
        return form;
    }

    // Null when the form presented nothing or presented something other than a composer, so
    // ASSERT_TRUE on the result covers both cases.
    std::shared_ptr<MessageComposeViewController> composerOf(const std::shared_ptr<Form>& form) {
        return std::dynamic_pointer_cast<MessageComposeViewController>(form->presentedViewController());
    }
};

}  // namespace

// A message splits only at exactly one comma: "a,b,10690000" has two and is refused, while
// ",10690000" still splits with empty content.
TEST(MessagePayOrderForm, AnOrderMessageNamesBodyAndNumberOnlyWhenItSplitsInTwo) {
    const struct {
        const char* message;
        bool splits;
        const char* content;
        const char* number;
    } cases[] = {
        {"QX#A1B2,10690000", true, "QX#A1B2", "10690000"},
        {",10690000", true, "", "10690000"},
        {"text only", false, "", ""},
        {"a,b,10690000", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        const auto split = Form::splitOrderMessage(c.message);
        ASSERT_EQ(split.has_value(), c.splits) << c.message;
        // Content and number exist only on a split, so unsplit cases stop after the has_value
        // check.
        if (!split) continue;
        EXPECT_EQ(split->content, c.content);
        EXPECT_EQ(split->number, c.number);
    }
}

TEST_F(MessagePayOrderFormTest, ShowsTheTextAndNumberAndSendsThemOnlyOnThePersonsTap) {
    auto& state = KVRPToolConstants::getInstance();
    // Set beforehand so the test can show that the form fills SMSContent but leaves TARGETNUMBER
    // as it was.
    state.TARGETNUMBER = "1065800";  // the one-key sign-in's number
    // Cleared so that the single sent message counted below can only come from this test.
    device::MessageOutbox::clear();
    const auto form = showForm("QX#A1B2,10690000");
    EXPECT_EQ(form->uiLabelSendContent->text(), "QX#A1B2");
    EXPECT_EQ(form->uiLabelSendToNumber->text(), "10690000");
    EXPECT_EQ(state.SMSContent, "QX#A1B2");
    EXPECT_EQ(state.TARGETNUMBER, "1065800") << "the sign-in's number stays its own";

    ASSERT_TRUE(ui::Touches::tap(form->uiButtonSend));
    const auto composer = composerOf(form);
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->recipients, std::vector<std::string>{"10690000"});
    EXPECT_EQ(composer->body, "QX#A1B2");
    // The loading overlay stays on the form while the composer is up and goes once the composer
    // reports how it ended.
    EXPECT_TRUE(overlayOn(form->view()));
    EXPECT_TRUE(device::MessageOutbox::sent().empty()) << "nothing goes out by itself";

    // Stands in for the person pressing send; only now does the outbox hold a message.
    composer->userSent();
    EXPECT_FALSE(form->presentedViewController());
    EXPECT_FALSE(overlayOn(form->view()));
    EXPECT_EQ(lastToast(), "信息发送成功");
    ASSERT_EQ(device::MessageOutbox::sent().size(), 1u);
    EXPECT_EQ(device::MessageOutbox::sent()[0].recipients, std::vector<std::string>{"10690000"});
}

TEST_F(MessagePayOrderFormTest, EachComposerEndingSaysHowItEnded) {
    const struct {
        void (MessageComposeViewController::*action)();
        const char* toast;
    } cases[] = {
        {&MessageComposeViewController::userCancelled, "信息发送取消"},
        {&MessageComposeViewController::userFailed, "信息发送失败"},
    };
    // Each case gets a fresh form; buttonBack takes it off the pay centre and settle lets its
    // toast time out, so lastToast in the next case reads only that case's toast.
    for (const auto& c : cases) {
        const auto form = showForm("x,1");
        form->showMessageView();
        const auto composer = composerOf(form);
        ASSERT_TRUE(composer);
        ((*composer).*c.action)();
        EXPECT_FALSE(form->presentedViewController());
        EXPECT_EQ(lastToast(), c.toast);
        form->buttonBack();
        EXPECT_FALSE(form->view()->superview());
        settle();
    }
}

TEST_F(MessagePayOrderFormTest, NoComposerWithoutTextMessagingOrWithoutAnOrderOfItsOwn) {
    auto& state = KVRPToolConstants::getInstance();
    state.TARGETNUMBER = "1065800";
    state.SMSContent = "earlier text";
    // "no comma here" does not split, so the number label stays empty and SMSContent keeps its
    // earlier text.
    const auto malformed = showForm("no comma here");
    EXPECT_EQ(malformed->uiLabelSendToNumber->text(), "");
    EXPECT_EQ(state.SMSContent, "earlier text");
    // With no number of its own the form toasts an order failure and does not fall back to the
    // earlier TARGETNUMBER.
    malformed->showMessageView();
    EXPECT_FALSE(malformed->presentedViewController()) << "an earlier number is never used";
    EXPECT_EQ(lastToast(), "订单生成失败!");
    settle();

    // Stays off for the rest of this test; TearDown turns it back on.
    MessageComposeViewController::setCanSendText(false);
    const auto form = showForm("x,1");
    form->showMessageView();
    EXPECT_FALSE(form->presentedViewController());
    EXPECT_EQ(lastToast(), "此设备不支持短信发送");
}
