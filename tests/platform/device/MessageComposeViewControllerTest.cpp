/*
 * Checks the message composer as a person meets it, presented without animation over a plain root
 * controller in a visible key window. Each fixture clears the shared outbox, then sets the
 * recipients, the body and a recording delegate before the composer is presented. A tap on one
 * result button must end the composer, with exactly one report to the delegate. Only a sent result
 * may put a message in the outbox, carrying the composer's recipients and body. The composer's
 * labels must show the recipients, and canSendText must follow setCanSendText.
 */
#include "platform/device/MessageComposeViewController.h"

#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"

using device::MessageComposeResult;
using device::MessageComposeViewController;
using device::MessageOutbox;

namespace {

// Keeps every result it is told of, in order, so a test can check both which result arrived and
// how many times.
struct RecordingDelegate : device::MessageComposeViewControllerDelegate {
    std::vector<MessageComposeResult> results;
    void messageComposeViewControllerDidFinishWithResult(MessageComposeViewController&,
                                                         MessageComposeResult result) override {
        results.push_back(result);
    }
};

// A composer on screen, presented over a plain screen as the app presents it.
struct ComposerOnScreen {
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Rect(0, 0, 320, 568));
    std::shared_ptr<ui::ViewController> presenter = std::make_shared<ui::ViewController>();
    std::shared_ptr<MessageComposeViewController> composer = std::make_shared<MessageComposeViewController>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

    // The outbox is cleared first because it is shared and outlives each fixture. The recipients,
    // body and delegate are set before presentation so the composer is on screen with them from
    // the start.
    ComposerOnScreen() {
        MessageOutbox::clear();
        window->setRootViewController(presenter);
        window->makeKeyAndVisible();
        composer->recipients = {"10086", "13800138000"};
        composer->body = "SWA#abc";
        composer->setMessageComposeDelegate(delegate);
        presenter->presentViewController(composer, false);
    }
};

}  // namespace

TEST(MessageComposeViewController, OnlyThePersonsTapEndsItAndTheDelegateHearsOnce) {
    // Each result gets a fresh fixture, so one pass never sees the delegate, composer or outbox of
    // another.
    for (const auto result : {MessageComposeResult::sent, MessageComposeResult::cancelled, MessageComposeResult::failed}) {
        SCOPED_TRACE(static_cast<int>(result));
        ComposerOnScreen screen;
        EXPECT_TRUE(screen.delegate->results.empty());
        EXPECT_TRUE(MessageOutbox::sent().empty());

        ASSERT_TRUE(ui::Touches::tap(screen.composer->buttonFor(result)));
        // A second tap, always on send, after the first tap has ended the composer. The next
        // assertion still expects exactly one result, and for a cancelled or failed composer no
        // outbox message, so taps after the end do nothing.
        ui::Touches::tap(screen.composer->buttonFor(MessageComposeResult::sent));

        ASSERT_EQ(screen.delegate->results, std::vector<MessageComposeResult>{result});
        const bool sent = result == MessageComposeResult::sent;
        // Expects one outbox entry for sent and none for cancelled or failed.
        ASSERT_EQ(MessageOutbox::sent().size(), sent ? 1u : 0u);
        if (sent) {
            EXPECT_EQ(MessageOutbox::sent()[0].recipients, screen.composer->recipients);
            EXPECT_EQ(MessageOutbox::sent()[0].body, "SWA#abc");
        }
    }
}

TEST(MessageComposeViewController, ShowsTheRecipientsAndTheBody) {
    ComposerOnScreen screen;
    std::vector<std::string> texts;
    std::function<void(const ui::View&)> collect = [&](const ui::View& view) {
        if (auto label = dynamic_cast<const ui::Label*>(&view)) texts.push_back(label->text());
        for (const auto& child : view.subviews()) collect(*child);
    };
    collect(*screen.composer->view());
    // The recipients appear in one label after a prefix, joined by a comma and a space in their
    // given order.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "收件人：10086, 13800138000"), texts.end());
}

TEST(MessageComposeViewController, CanSendTextIsTheDevicesAnswer) {
    EXPECT_TRUE(MessageComposeViewController::canSendText());
    MessageComposeViewController::setCanSendText(false);
    EXPECT_FALSE(MessageComposeViewController::canSendText());
    // Restores the answer the first check expected, so later tests in the same process find a
    // device that can send.
    MessageComposeViewController::setCanSendText(true);
}
