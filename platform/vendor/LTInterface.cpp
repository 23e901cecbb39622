/*
 * Opens a bank-card payment as an outcome-picker screen and holds that screen and the delegate
 * weakly. It ends the payment by popping the screen off its navigation stack before telling the
 * delegate the XML result. Each entry call is recorded and replaces the open payment. A paid pick
 * first posts a notice to the merchant's back-end address, read from the XML order.
 */
#include "platform/vendor/LTInterface.h"

#include <map>
#include <utility>

#include "platform/core/XmlParser.h"
#include "platform/ui/NavigationController.h"
#include "platform/vendor/MerchantNotice.h"
#include "platform/vendor/OutcomePickerViewController.h"

namespace vendor {
namespace {

// The text of each element of a small document, by the element's name (the last one of a name wins).
class ElementTexts : public core::XmlParserDelegate {
public:
    // Text is cleared only when an element starts. Example: for <a>x<b>y</b>z</a>, b is "y" and a
    // is "yz".
    void didStartElement(const std::string& /*name*/, const Attributes& /*attributes*/) override { text_.clear(); }
    void foundCharacters(const std::string& text) override { text_ += text; }
    void didEndElement(const std::string& name) override { texts_[name] = text_; }
    std::string of(const std::string& name) const {
        const auto found = texts_.find(name);
        return found == texts_.end() ? std::string() : found->second;
    }

private:
    std::string text_;
    std::map<std::string, std::string> texts_;
};

}  // namespace

LTInterface& LTInterface::shared() {
    static LTInterface plugin;
    return plugin;
}

std::shared_ptr<ui::ViewController> LTInterface::getHomeViewControllerWithType(int type, const std::string& strOrder,
                                                                               std::weak_ptr<LTInterfaceDelegate> delegate) {
    auto& plugin = shared();
    plugin.requests_.push_back(Request{type, strOrder});
    auto screen = std::make_shared<OutcomePickerViewController>(
        "银联手机支付", "订单 " + strOrder, [strOrder](PayOutcome outcome) {
            if (outcome == PayOutcome::paid) notifyPaid(strOrder);
            shared().returnWithResult(resultFor(outcome));
        });
    plugin.screen_ = screen;
    plugin.delegate_ = std::move(delegate);
    return screen;
}

void LTInterface::returnWithResult(const std::string& result) {
    // The screen is cleared first, so a second result does nothing. If the screen is already gone,
    // the delegate stays set and is not told.
    const auto screen = std::exchange(screen_, {}).lock();
    if (!screen) return;
    const auto delegate = std::exchange(delegate_, {}).lock();
    // The plug-in's screens leave before the caller hears the result, so the caller's screen shows.
    if (const auto navigation = screen->navigationController()) {
        const auto& stack = navigation->viewControllers();
        // The loop starts at 1 because the screen needs a controller below it to pop back to.
        // Found at 0 or not at all, nothing is popped.
        for (std::size_t i = 1; i < stack.size(); ++i) {
            if (stack[i] == screen) {
                navigation->popToViewController(stack[i - 1], false);
                break;
            }
        }
    }
    if (delegate) delegate->returnWithResult(result);
}

void LTInterface::notifyPaid(const std::string& order) {
    ElementTexts texts;
    if (core::XmlParser::parse(order, texts)) return;
    // Element texts may come from anywhere in the order. A missing element gives empty text, and
    // an empty or non-http address posts nothing.
    notifyMerchant(texts.of("backEndUrl"), {{"merchantOrderId", texts.of("merchantOrderId")}, {"respCode", "0000"}});
}

std::string LTInterface::resultFor(PayOutcome outcome) {
    const char* code = "0000";
    const char* description = "交易成功";
    if (outcome == PayOutcome::cancelled) {
        code = "9999";
        description = "用户取消支付";
    } else if (outcome == PayOutcome::failed) {
        code = "0001";
        description = "交易失败";
    }
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><upomp application=\"LanchPay.Rsp\"><respCode>") + code +
           "</respCode><respDesc>" + description + "</respDesc></upomp>";
}

}  // namespace vendor
