#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/ViewController.h"

namespace device {

class MessageComposeViewController;

// How a composed text message ended.
enum class MessageComposeResult { cancelled, sent, failed };

class MessageComposeViewControllerDelegate {
public:
    virtual ~MessageComposeViewControllerDelegate() = default;
    // The person finished with the composer; the delegate dismisses it.
    virtual void messageComposeViewControllerDidFinishWithResult(MessageComposeViewController& controller,
                                                                 MessageComposeResult result) = 0;
};

// A text message the person sent from the composer.
struct SentMessage {
    std::vector<std::string> recipients;
    std::string body;
};

// The messages sent on this device since the app started (or since `clear`), oldest first.
class MessageOutbox {
public:
    static const std::vector<SentMessage>& sent();
    static void clear();

private:
    friend class MessageComposeViewController;
    static void record(SentMessage message);
};

// The platform's text-message composer: shows the recipients and the body the app filled in and
// sends nothing by itself. Only the person ends it, with "发送" (sent), "取消" (cancelled) or the
// failure button (the network refused the message); the delegate hears the result once.
class MessageComposeViewController : public ui::ViewController {
public:
    // Whether this device can send text messages (yes unless told otherwise).
    static bool canSendText();
    static void setCanSendText(bool canSend);

    std::vector<std::string> recipients;
    std::string body;
    ui::Color navigationBarTintColor = ui::Color::rgb255(0, 122, 255);

    void setMessageComposeDelegate(std::weak_ptr<MessageComposeViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void viewDidLoad() override;
    // The button that ends the composer with the result (after the view loaded).
    std::shared_ptr<ui::Button> buttonFor(MessageComposeResult result) const;

    // The person's own actions; after the first one the others do nothing.
    void userSent();
    void userCancelled();
    void userFailed();

private:
    void finish(MessageComposeResult result);
    std::shared_ptr<ui::Button> makeButton(const std::string& title, ui::Rect frame, MessageComposeResult result);

    std::weak_ptr<MessageComposeViewControllerDelegate> delegate_;
    std::shared_ptr<ui::Button> buttons_[3];
    bool finished_ = false;
};

}  // namespace device
