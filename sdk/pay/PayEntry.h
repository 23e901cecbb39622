#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/pay/payOrderViewController.h"

// What the SDK's pay entry does with an order a host hands it.
class PayEntry {
public:
    // Shows the order screen for `order`, presented animated over `presenter`; for the bank-card
    // plug-in in a full-screen navigation controller without a bar, onto which the plug-in pushes
    // its screens. `returnPlatformId` names the scheme the Alipay app returns on.
    static void present(payOrderViewController::Order order, std::optional<std::string> returnPlatformId,
                        const std::shared_ptr<ui::ViewController>& presenter);
};
