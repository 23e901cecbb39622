/*
 * Shows a centred bubble on the key window for two seconds under kTag; without a key window
 * nothing shows.
 */
#include "sdk/pay/PayToast.h"

#include "platform/ui/Application.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"

namespace {
constexpr double kSeconds = 2.0;
}

void PayToast::showWithText(const std::string& text) {
    if (auto window = ui::Application::sharedApplication().keyWindow()) {
        ui::Toast::showToast(window, text, kSeconds, ui::ToastPosition::Center, kTag);
    }
}
