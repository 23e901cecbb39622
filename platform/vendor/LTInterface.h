#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"
#include "platform/vendor/LTInterfaceDelegate.h"
#include "platform/vendor/PayOutcome.h"

namespace vendor {

// The bank-card payment plug-in, one per process. Its entry gives the first screen of a payment,
// which the caller pushes onto its navigation controller; on that screen a person picks how the
// payment ends. When it ends the plug-in leaves the navigation stack and hands its XML result to
// the delegate. A payment made is also told to the order's "backEndUrl" (notifyMerchant:
// "merchantOrderId", "respCode"), as the bank-card service does. Main thread only.
class LTInterface {
public:
    struct Request {
        int type = 0;
        std::string order;
    };

    static LTInterface& shared();
    static std::shared_ptr<ui::ViewController> getHomeViewControllerWithType(int type, const std::string& strOrder,
                                                                             std::weak_ptr<LTInterfaceDelegate> delegate);

    // The outside world: the open payment ends with this result (any text). Nothing happens when
    // no payment is open.
    void returnWithResult(const std::string& result);
    // The XML result the plug-in gives for an outcome a person picked.
    static std::string resultFor(PayOutcome outcome);

    const std::vector<Request>& requests() const { return requests_; }

private:
    // Tells the merchant named in an order (XML) that it was paid; an order that is no XML tells nobody.
    static void notifyPaid(const std::string& order);

    std::vector<Request> requests_;
    std::weak_ptr<ui::ViewController> screen_;
    std::weak_ptr<LTInterfaceDelegate> delegate_;
};

}  // namespace vendor
