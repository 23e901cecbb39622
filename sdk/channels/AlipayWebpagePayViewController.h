#pragma once

#include "sdk/channels/WebPayChannelViewController.h"

// The pay centre's web pay channel of Alipay's web page (channel 171): the shared web pay
// screen, fixed to that channel. Main thread only.
class AlipayWebpagePayViewController : public WebPayChannelViewController {
public:
    AlipayWebpagePayViewController();
};
