#pragma once

#include "sdk/paycentre/KVRPOrderRequest.h"

// The order of a card or SMS channel for the pay context's account: its access, one unit ("1")
// of a top-up for the pay game in area "0", to the account itself; the channel adds what it pays.
class ChannelOrder {
public:
    ChannelOrder() = delete;
    static KVRPOrderRequest::Order forPayAccount();
};
