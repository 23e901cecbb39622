#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "platform/vendor/PayOutcome.h"

namespace vendor {

// The small screen of a payment stand-in on which a person picks how the payment ends: a title, a
// line about the order and one button per outcome ("支付", "取消", "失败"). The pick goes to the
// handler once; later taps do nothing.
class OutcomePickerViewController : public ui::ViewController {
public:
    using Handler = std::function<void(PayOutcome)>;

    OutcomePickerViewController(std::string heading, std::string detail, Handler handler);

    void viewDidLoad() override;
    // The button of an outcome (after the view loaded).
    std::shared_ptr<ui::Button> buttonFor(PayOutcome outcome) const;

private:
    void pick(PayOutcome outcome);

    std::string heading_;
    std::string detail_;
    Handler handler_;
    std::shared_ptr<ui::Button> buttons_[3];
};

}  // namespace vendor
