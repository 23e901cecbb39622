#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class ViewController;
}

// The channel screens the pay centre opens, by channel id. Each channel screen registers a factory
// for its id once, before the pay centre opens (static libraries drop self-registering globals, so
// the app calls the screens' registration at start-up). A channel without a registered screen opens
// a plain screen titled with the channel's name, which closes itself with its back button.
// Main thread only.
class PayChannelRegistry {
public:
    using Factory = std::function<std::shared_ptr<ui::ViewController>()>;

    // Channel ids of the pay service.
    static constexpr int kAlipayClient = 200;
    static constexpr int kYinLian = 198;
    static constexpr int kQuollOneCard = 100;
    static constexpr int kAlipayWebpage = 171;
    static constexpr int kCaiFuTong = 188;
    static constexpr int kMobileCard = 181;
    static constexpr int kMessage = 203;
    static constexpr int kCreditCard = 197;

    // Replaces any earlier factory of the id.
    static void registerChannel(int plateId, Factory factory);
    static bool isRegistered(int plateId);
    // The interface file of the channel's screen ("iPhoneAlipayClientView", ...); nothing for an id
    // without a screen.
    static std::optional<std::string> nibName(int plateId);
    // The registered screen, or the titled stand-in; nothing for an id without a screen (197 and
    // unknown ids).
    static std::shared_ptr<ui::ViewController> makeScreen(int plateId, const std::string& channelName);
};
