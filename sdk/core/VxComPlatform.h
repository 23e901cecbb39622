#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

// Entry of the store-and-pay SDK: its set-up at launch and the pay entry that shows its order
// screen. The order screen is the scene "VxComOrderScene" of the storyboard "VxComPlatform".
class VxComPlatform {
public:
    struct Order {
        std::optional<std::string> account, productName, orderNum, orderMoney, orderSource, platformId;
    };
    struct State {
        std::string appId;
        std::string channel;
        std::string appChannel;
        std::string platformId;
        std::string platformVersion;
        // The orders the pay entry was given, oldest first.
        std::vector<Order> orders;
    };
    static constexpr const char* kStoryboard = "VxComPlatform";
    static constexpr const char* kOrderScene = "VxComOrderScene";
    // The bank-card plug-in's platform id: its order screen comes in a full-screen navigation
    // controller without a bar.
    static constexpr const char* kCardPluginPlatformId = "198";

    // Sets up the SDK's state in memory; nothing is stored or sent.
    static void quollInit(const std::string& channel, const std::string& platformId, const std::string& platformVersion);
    static const State& state();

    // Shows the order screen for the six values over `window`, animated.
    static void quollVorndalinpay(const std::optional<std::string>& account, const std::optional<std::string>& productName,
                                  const std::optional<std::string>& orderNum, const std::optional<std::string>& orderMoney,
                                  const std::optional<std::string>& orderSource,
                                  const std::optional<std::string>& platformId,
                                  const std::shared_ptr<ui::ViewController>& window);
};
