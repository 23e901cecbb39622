#pragma once

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

// The outlets of the one-card channel screen that the pay centre relabels when the channel sells
// the virtual-currency recharge card (channel 100 with "extra" "2"). The one-card screen inherits
// this record and fills it when its view loads.
struct RechargeCardOutlets {
    virtual ~RechargeCardOutlets() = default;

    std::shared_ptr<ui::TextField> uiTxtCardId;
    std::shared_ptr<ui::TextField> uiTxtPassword;
    std::shared_ptr<ui::Label> titleNameLabel;
};
