/*
 * Builds the SMS order form in code and registers it under kNibName. It then shows the body and
 * number split from an order's message and hands both to the platform's message composer. The
 * constructor splits the message once into payMessage_. viewDidLoad fills the labels from it and
 * copies the body into the shared KVRPToolConstants. The send button runs showMessageView, which
 * checks the device and payMessage_ before presenting the composer; this form, as the composer's
 * delegate, stops the loading and reports the outcome in a toast.
 */
#include "sdk/channels/MessagePayOrderFormViewController.h"

#include <utility>
#include <vector>

#include "platform/core/Text.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "sdk/channels/ChannelNib.h"
#include "sdk/channels/ChannelViews.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/QuollUtil.h"
#include "sdk/widgets/SdkLabel.h"

namespace {

using Form = MessagePayOrderFormViewController;

// A title bar, the carrier warning, what is bought, the number and the text, and the send button.
std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    const double width = screen.width();
    auto root = std::make_shared<ui::View>(screen);
    root->setBackgroundColor(ChannelViews::kScreenColor);
    auto back = ChannelViews::addTitleBar(root, "短信支付", 0);

    auto warning = SdkLabel::make({15, 74, width - 30, 60}, "", 14, ui::Color::rgb255(226, 25, 50));
    warning->setNumberOfLines(0);
    root->addSubview(warning);
    auto charge = SdkLabel::make({15, 144, width - 30, 30}, "", 16);
    root->addSubview(charge);
    root->addSubview(SdkLabel::make({15, 184, 80, 30}, "发送至：", 15, ui::Color::rgb255(153, 153, 153)));
    auto number = SdkLabel::make({95, 184, width - 110, 30}, "", 15);
    root->addSubview(number);
    root->addSubview(SdkLabel::make({15, 224, 80, 30}, "短信内容：", 15, ui::Color::rgb255(153, 153, 153)));
    auto content = SdkLabel::make({95, 224, width - 110, 60}, "", 15);
    content->setNumberOfLines(0);
    root->addSubview(content);
    auto send = ChannelViews::actionButton({15, 304, width - 30, 44}, "发送短信");
    root->addSubview(send);

    // Outlets and actions are wired only when the owner is this form type; any other owner still
    // gets the views, just unconnected.
    if (const auto form = std::dynamic_pointer_cast<Form>(owner)) {
        form->uiButtonBack = back;
        form->uiButtonSend = send;
        form->uiLabelSIPDescription = warning;
        form->uiLabelChargePoint = charge;
        form->uiLabelSendToNumber = number;
        form->uiLabelSendContent = content;
        ChannelNib::connect(back, form, &Form::buttonBack);
        ChannelNib::connect(send, form, &Form::buttonSendMessage);
    }
    return {root};
}

}  // namespace

std::optional<Form::PayMessage> Form::splitOrderMessage(std::string_view message) {
    // For example "hello,12345" gives content "hello" and number "12345"; a message with no comma
    // gives one part, and "a,b,c" gives three, so both yield nothing.
    const auto parts = core::split(message, ',');
    if (parts.size() != 2) return std::nullopt;
    return PayMessage{std::string(parts[0]), std::string(parts[1])};
}

Form::MessagePayOrderFormViewController(std::optional<std::string> orderMessage)
    : ui::ViewController(kNibName), payMessage_(orderMessage ? splitOrderMessage(*orderMessage) : std::nullopt) {
    // The builder is registered only when the name is not yet known, so every later form reuses
    // the first registration.
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
}

void Form::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    ChannelViews::setBackImages(uiButtonBack);
    initElementTxt();
}

void Form::initElementTxt() {
    // With no parsed message the labels keep their empty text and the shared SMS text keeps
    // whatever it held before.
    if (!payMessage_) return;
    if (uiLabelSendContent) uiLabelSendContent->setText(payMessage_->content);
    if (uiLabelSendToNumber) uiLabelSendToNumber->setText(payMessage_->number);
    // The number stays with this form: the one-key sign-in keeps its own number in the SDK state.
    KVRPToolConstants::getInstance().SMSContent = payMessage_->content;
}

void Form::setSIPDescription(const std::string& text) {
    // view() loads the view first, which also runs viewDidLoad, so the outlet exists even when
    // this is called before the form is shown.
    view();
    if (uiLabelSIPDescription) uiLabelSIPDescription->setText(text);
}

void Form::buttonSendMessage() { showMessageView(); }

void Form::showMessageView() {
    // The device check comes before the message check, so a device that cannot send text never
    // reports a failed order.
    if (!device::MessageComposeViewController::canSendText()) {
        ChannelViews::toast("此设备不支持短信发送");
        return;
    }
    // An order that named no number and text of its own must not send to an earlier one.
    if (!payMessage_) {
        ChannelViews::toast("订单生成失败!");
        return;
    }
    // Loading stays on until the delegate callback stops it.
    QuollUtil::startLoading(view());
    auto composer = std::make_shared<device::MessageComposeViewController>();
    composer->recipients = {payMessage_->number};
    composer->body = payMessage_->content;
    // shared_from_this requires the form to be owned by a shared_ptr by the time send is tapped.
    composer->setMessageComposeDelegate(
        std::static_pointer_cast<device::MessageComposeViewControllerDelegate>(std::static_pointer_cast<Form>(shared_from_this())));
    presentViewController(composer, false);
}

void Form::messageComposeViewControllerDidFinishWithResult(device::MessageComposeViewController& controller,
                                                           device::MessageComposeResult result) {
    QuollUtil::stopLoading(view());
    controller.dismissViewControllerAnimated(false);
    // Only these three results show a toast; in every case loading has already stopped and the
    // composer is dismissed.
    switch (result) {
        case device::MessageComposeResult::sent: ChannelViews::toast("信息发送成功"); break;
        case device::MessageComposeResult::failed: ChannelViews::toast("信息发送失败"); break;
        case device::MessageComposeResult::cancelled: ChannelViews::toast("信息发送取消"); break;
    }
}

void Form::buttonBack() {
    // isViewLoaded keeps a form whose view never loaded from loading it just to remove it.
    if (isViewLoaded()) view()->removeFromSuperview();
}
