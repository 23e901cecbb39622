/*
 * Backs the text-message composer with a process-wide switch for canSendText and a process-wide
 * outbox of sent messages. viewDidLoad builds a fixed layout: a top bar, the recipients line, a
 * read-only copy of the body and a failure button. Each button, made by makeButton, routes its tap
 * to userSent, userCancelled or userFailed. Those all end in finish, which lets only the first
 * result through to the delegate, and only userSent records the message in the outbox.
 */
#include "platform/device/MessageComposeViewController.h"

#include <utility>

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"

namespace device {
namespace {

// Shared by every composer; setCanSendText changes it for all of them at once.
bool gCanSendText = true;

std::vector<SentMessage>& outbox() {
    // A function-local static, so the outbox exists before its first use from anywhere.
    static std::vector<SentMessage> messages;
    return messages;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        // Adds ", " only once the text has something in it: {"a","b"} gives "a, b", and an empty
        // list gives empty text.
        if (!text.empty()) text += ", ";
        text += part;
    }
    return text;
}

}  // namespace

const std::vector<SentMessage>& MessageOutbox::sent() { return outbox(); }

void MessageOutbox::clear() { outbox().clear(); }

void MessageOutbox::record(SentMessage message) { outbox().push_back(std::move(message)); }

bool MessageComposeViewController::canSendText() { return gCanSendText; }

void MessageComposeViewController::setCanSendText(bool canSend) { gCanSendText = canSend; }

void MessageComposeViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Every frame below is laid out from the main screen's width, not from the view's own bounds.
    const double width = ui::Screen::mainScreen().bounds().width();
    auto root = view();
    root->setFrame(ui::Screen::mainScreen().bounds());
    root->setBackgroundColor(ui::Color::whiteColor());

    auto bar = std::make_shared<ui::View>(ui::Rect{0, 0, width, 64});
    bar->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
    root->addSubview(bar);
    // Inset 80 points on each side so the title clears the 64-point buttons, which end at 72
    // points from either edge.
    auto title = std::make_shared<ui::Label>(ui::Rect{80, 20, width - 160, 44});
    title->setText("新信息");
    title->setFont(ui::Font::boldSystemFontOfSize(17));
    title->textAlignment = ui::TextAlignment::Center;
    bar->addSubview(title);
    bar->addSubview(makeButton("取消", {8, 20, 64, 44}, MessageComposeResult::cancelled));
    bar->addSubview(makeButton("发送", {width - 72, 20, 64, 44}, MessageComposeResult::sent));

    auto to = std::make_shared<ui::Label>(ui::Rect{12, 72, width - 24, 36});
    to->setText("收件人：" + joined(recipients));
    to->setFont(ui::Font::systemFontOfSize(15));
    to->setNumberOfLines(2);
    root->addSubview(to);

    auto text = std::make_shared<ui::TextView>(ui::Rect{12, 116, width - 24, 160});
    text->setText(body);
    // The body cannot be edited here; what userSent records is the body field as the app set it.
    text->editable = false;
    text->setBackgroundColor(ui::Color::rgb255(229, 229, 234));
    text->layer().cornerRadius = 12;
    root->addSubview(text);

    root->addSubview(makeButton("模拟发送失败", {12, 292, width - 24, 36}, MessageComposeResult::failed));
}

std::shared_ptr<ui::Button> MessageComposeViewController::makeButton(const std::string& title, ui::Rect frame,
                                                                     MessageComposeResult result) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(navigationBarTintColor, ui::ControlStateNormal);
    // The button holds the controller only weakly, so a tap after the controller is gone does
    // nothing.
    button->addTarget([weak = weak_from_this(), result](ui::Control&) {
        auto self = std::static_pointer_cast<MessageComposeViewController>(weak.lock());
        if (!self) return;
        switch (result) {
            case MessageComposeResult::sent: self->userSent(); break;
            case MessageComposeResult::cancelled: self->userCancelled(); break;
            case MessageComposeResult::failed: self->userFailed(); break;
        }
    }, ui::ControlEventTouchUpInside);
    // buttons_ is indexed by the enum's value (cancelled 0, sent 1, failed 2), which is why the
    // array has three slots.
    buttons_[static_cast<std::size_t>(result)] = button;
    return button;
}

std::shared_ptr<ui::Button> MessageComposeViewController::buttonFor(MessageComposeResult result) const {
    // Empty until viewDidLoad has made the buttons.
    return buttons_[static_cast<std::size_t>(result)];
}

void MessageComposeViewController::userSent() {
    // Checked before recording, so a second tap on send adds no second message to the outbox.
    if (finished_) return;
    MessageOutbox::record({recipients, body});
    finish(MessageComposeResult::sent);
}

void MessageComposeViewController::userCancelled() { finish(MessageComposeResult::cancelled); }

void MessageComposeViewController::userFailed() { finish(MessageComposeResult::failed); }

void MessageComposeViewController::finish(MessageComposeResult result) {
    // std::exchange marks the composer finished and yields the old flag, so only the first result
    // goes on; when the delegate is gone, that result is still used up.
    if (std::exchange(finished_, true)) return;
    if (auto delegate = delegate_.lock()) delegate->messageComposeViewControllerDidFinishWithResult(*this, result);
}

}  // namespace device
