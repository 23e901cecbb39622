#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/device/MessageComposeViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

// The order form of an accepted SMS pay order, from the interface file
// "iPhoneMessagePayOrderFormView": it names the text and the number the pay service asks for and
// opens the platform's composer with both filled in. Nothing is sent unless the person taps send
// there. Main thread only.
class MessagePayOrderFormViewController : public ui::ViewController,
                                          public device::MessageComposeViewControllerDelegate {
public:
    static constexpr const char* kNibName = "iPhoneMessagePayOrderFormView";

    // What an SMS order's "message" asks for: "<body>,<number>".
    struct PayMessage {
        std::string content;
        std::string number;
    };
    // The body and number of an order message; nothing unless it splits at "," into exactly two parts.
    static std::optional<PayMessage> splitOrderMessage(std::string_view message);

    // A form for the order whose "message" is given (nothing when the order has none).
    explicit MessagePayOrderFormViewController(std::optional<std::string> orderMessage);

    // Carrier kind of the order: 0 China Unicom, 1 China Mobile, 2 China Telecom.
    int nSIP = 0;

    // Outlets of the interface file.
    std::shared_ptr<ui::Button> uiButtonBack, uiButtonSend;
    std::shared_ptr<ui::Label> uiLabelSIPDescription, uiLabelChargePoint, uiLabelSendToNumber, uiLabelSendContent;

    void viewDidLoad() override;
    // Shows the body and number of the order and keeps the body as the SDK's pay text.
    void initElementTxt();
    void setSIPDescription(const std::string& text);
    void buttonSendMessage();
    void showMessageView();
    void buttonBack();

    void messageComposeViewControllerDidFinishWithResult(device::MessageComposeViewController& controller,
                                                         device::MessageComposeResult result) override;

    // The body and number the composer gets; nothing when the order's message did not name both.
    const std::optional<PayMessage>& payMessage() const { return payMessage_; }

private:
    std::optional<PayMessage> payMessage_;
};
