#pragma once

#include <string>

// The SDK's message bubble as the pay screen uses it: centred over the key window for two seconds.
class PayToast {
public:
    // Tag of the bubble's view on the window.
    static constexpr int kTag = 0x7A57;
    static void showWithText(const std::string& text);
};
