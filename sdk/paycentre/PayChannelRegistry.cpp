/*
 * Keeps the process-wide table of channel screen factories, keyed by channel id, and builds a
 * screen for an id. The fixed nib table decides which ids have a screen at all. makeScreen turns
 * away any id missing from that table before it looks at the factories.
 */
#include "sdk/paycentre/PayChannelRegistry.h"

#include <map>

#include "sdk/paycentre/PayChannelPlaceholderViewController.h"

namespace {

std::map<int, PayChannelRegistry::Factory>& factories() {
    // A function-local static is created on first use, so registrations made by other start-up
    // code never reach it before it exists.
    static std::map<int, PayChannelRegistry::Factory> registered;
    return registered;
}

}  // namespace

// Assigning through operator[] replaces any earlier factory for the same id.
void PayChannelRegistry::registerChannel(int plateId, Factory factory) { factories()[plateId] = std::move(factory); }

bool PayChannelRegistry::isRegistered(int plateId) { return factories().contains(plateId); }

std::optional<std::string> PayChannelRegistry::nibName(int plateId) {
    static const std::map<int, const char*> nibs = {
        {kAlipayClient, "iPhoneAlipayClientView"},   {kYinLian, "iPhoneYinLianPayView"},
        {kQuollOneCard, "iPhoneQuollOneCardPayView"}, {kAlipayWebpage, "iPhoneAlipayWebpagePayView"},
        {kCaiFuTong, "iPhoneCaiFuTongPayView"},       {kMobileCard, "iPhoneMobileCardPayView"},
        {kMessage, "iPhoneMessagePayView"},
    };
    const auto found = nibs.find(plateId);
    if (found == nibs.end()) return std::nullopt;
    return found->second;
}

std::shared_ptr<ui::ViewController> PayChannelRegistry::makeScreen(int plateId, const std::string& channelName) {
    // An id outside the nib table, such as kCreditCard (197), gets nullptr even when a factory is
    // registered for it.
    if (!nibName(plateId)) return nullptr;
    if (const auto found = factories().find(plateId); found != factories().end() && found->second) {
        return found->second();
    }
    return std::make_shared<PayChannelPlaceholderViewController>(channelName);
}
