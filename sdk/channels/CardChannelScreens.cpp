/*
 * Registers one factory per card-style channel id with the pay centre. Each factory builds a new
 * screen on every call, so registering constructs no controller and every opening of a channel
 * gets its own screen.
 */
#include "sdk/channels/CardChannelScreens.h"

#include <memory>

#include "sdk/channels/MessageViewController.h"
#include "sdk/channels/MobileCardpayViewController.h"
#include "sdk/channels/QuollOneCardPayViewController.h"
#include "sdk/channels/YinLianPayViewController.h"
#include "sdk/paycentre/PayChannelRegistry.h"

void CardChannelScreens::registerAll() {
    PayChannelRegistry::registerChannel(PayChannelRegistry::kYinLian, [] { return std::make_shared<YinLianPayViewController>(); });
    PayChannelRegistry::registerChannel(PayChannelRegistry::kMobileCard,
                                        [] { return std::make_shared<MobileCardpayViewController>(); });
    PayChannelRegistry::registerChannel(PayChannelRegistry::kQuollOneCard,
                                        [] { return std::make_shared<QuollOneCardPayViewController>(); });
    PayChannelRegistry::registerChannel(PayChannelRegistry::kMessage, [] { return std::make_shared<MessageViewController>(); });
}
