/*
 * Registers an order handler with the payment SDK's default service that shows an outcome picker
 * over the top-most view controller. When a person picks an outcome, the picker is dismissed. Only
 * after the dismissal completes is the outcome turned into a status and memo and answered through
 * the same service.
 */
#include "platform/preview/AlipayCashier.h"

#include <memory>

#include "platform/ui/Application.h"
#include "platform/vendor/AlipaySDK.h"
#include "platform/vendor/OutcomePickerViewController.h"

namespace preview {

void installAlipayCashier() {
    vendor::AlipaySDK::defaultService().setCashier([](const vendor::AlipaySDK::Order& order) {
        const auto presenter = ui::Application::sharedApplication().topMostViewController();
        // With no view controller to present on, no picker is shown and the order gets no answer.
        if (!presenter) return;
        auto cashier = std::make_shared<vendor::OutcomePickerViewController>(
            "支付宝", "订单 " + order.orderString, [weakPresenter = std::weak_ptr(presenter)](vendor::PayOutcome outcome) {
                const auto presenter = weakPresenter.lock();
                if (!presenter) return;
                // The Alipay app leaves the screen first; its result then opens the app again.
                presenter->dismissViewControllerAnimated(true, [outcome] {
                    const auto [status, memo] = vendor::AlipaySDK::statusFor(outcome);
                    vendor::AlipaySDK::defaultService().answer(status, memo);
                });
            });
        presenter->presentViewController(cashier, true);
    });
}

}  // namespace preview
