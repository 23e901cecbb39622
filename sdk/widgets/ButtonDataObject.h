#pragma once

#include <map>
#include <string>

#include "platform/core/Value.h"

// One amount card of the pay service: what a grid button buys and what the order sends for it.
struct ButtonDataObject {
    // Reads one entry of a card query's "cards"; missing members read as 0 or empty.
    static ButtonDataObject initWithDictionary(const core::Value& card);

    // Whether `money` is a finite amount whose whole part an int holds: only such a card can be
    // shown, as its button names the whole amount.
    bool hasShowableMoney() const;
    // The whole amount, cut toward zero (10 for 10.9); only for a card with showable money.
    int wholeMoney() const;

    int tag = 0;                  // card type id: the button's tag and the order's cardTypeId
    float price = 0;              // in yuan
    float money = 0;              // virtual currency the card buys
    std::string nssCurrencyName;  // unit shown after the amount
    std::string cardName;         // the order's productName
    std::string platId;           // the order's paymentId
};

// The cards of a channel screen by their tag in decimal.
using ButtonInfoMap = std::map<std::string, ButtonDataObject>;
