#pragma once

#include <memory>
#include <string>

#include "platform/core/NotificationCenter.h"

namespace ui {
class Button;
}

// A timed message bubble over the key window: bold 14-point white text wrapped at 280 points on a
// dark rounded button, fading in over 0.3 s and out again `duration` seconds after it showed. A tap
// on it, or a turn of the device, starts the fade-out at once. Toasts are neither queued nor merged.
//
// A shown toast keeps itself alive until its bubble is removed; the class entries hand it to
// itself, so callers keep no reference. Main thread only.
class MyToast : public std::enable_shared_from_this<MyToast> {
public:
    // The platform's device-orientation notification.
    static constexpr const char* kOrientationNotification = "UIDeviceOrientationDidChangeNotification";
    static constexpr double kFadeSeconds = 0.3;

    static void showWithText(const std::string& text, double duration = 2.0);
    static void showWithTextTopOffset(const std::string& text, double topOffset, double duration = 2.0);
    static void showWithTextBottomOffset(const std::string& text, double bottomOffset, double duration = 2.0);

    // Builds the bubble; nothing is shown yet.
    static std::shared_ptr<MyToast> initWithText(const std::string& text);

    void setDuration(double seconds) { duration_ = seconds; }
    double duration() const { return duration_; }
    const std::string& text() const { return text_; }
    const std::shared_ptr<ui::Button>& contentView() const { return contentView_; }

    // Centred on the key window.
    void show();
    // Top edge `offset` below the window's top.
    void showFromTopOffset(double offset);
    // Bottom edge `offset` above the window's bottom.
    void showFromBottomOffset(double offset);
    void hideAnimation();

    struct PassKey {
        explicit PassKey() = default;
    };
    MyToast(PassKey, std::string text);

private:
    void present(double centerX, double centerY);
    void dismissToast();

    std::string text_;
    double duration_ = 2.0;
    std::shared_ptr<ui::Button> contentView_;
    core::Observation orientation_;
};
