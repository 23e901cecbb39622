/*
 * Registers factories for the Alipay app, Alipay web page and TenPay channel ids. Each factory
 * builds a new screen per call, so registering constructs no controller.
 */
#include "sdk/channels/ChannelScreens.h"

#include <memory>

#include "sdk/channels/AliPayClientViewController.h"
#include "sdk/channels/AlipayWebpagePayViewController.h"
#include "sdk/channels/CaiFuTongPayViewController.h"
#include "sdk/paycentre/PayChannelRegistry.h"

void ChannelScreens::registerAll() {
    PayChannelRegistry::registerChannel(PayChannelRegistry::kAlipayClient,
                                        [] { return std::make_shared<AliPayClientViewController>(); });
    PayChannelRegistry::registerChannel(PayChannelRegistry::kAlipayWebpage,
                                        [] { return std::make_shared<AlipayWebpagePayViewController>(); });
    PayChannelRegistry::registerChannel(PayChannelRegistry::kCaiFuTong,
                                        [] { return std::make_shared<CaiFuTongPayViewController>(); });
}
