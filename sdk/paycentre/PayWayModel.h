#pragma once

#include <string>

#include "platform/core/Value.h"

// One pay channel of the channel script's "payStates".
struct PayWayModel {
    // Reads one channel object; a missing member leaves its field empty.
    static PayWayModel initWithDictionary(const core::Value& channel);

    std::string name;       // shown in the list and as the order screen's title
    std::string desc;       // one line under the name
    std::string imageName;  // icon file name without ".png", from the SDK bundle
    std::string plateId;    // channel id in decimal
    std::string extra;      // channel option; "2" on channel 100 sells the virtual-currency recharge card
};
