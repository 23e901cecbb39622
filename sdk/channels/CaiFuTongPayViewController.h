#pragma once

#include "sdk/channels/WebPayChannelViewController.h"

// The pay centre's web pay channel of TenPay (channel 188): the shared web pay screen, fixed to
// that channel. Main thread only.
class CaiFuTongPayViewController : public WebPayChannelViewController {
public:
    CaiFuTongPayViewController();
};
