#pragma once

#include <memory>
#include <string>

#include "platform/ui/Geometry.h"

namespace ui {

class View;

enum class ToastPosition { Top, Center, Bottom };

// Short messages laid over a view: a rounded dark box with white text that fades in, stays for
// the duration (on the run loop's clock), fades out and is removed. Toasts are not queued; a new
// one lies over the last.
class Toast {
public:
    static constexpr double fadeDuration = 0.2;
    // Tag of the activity box that makeToastActivity shows.
    static constexpr int activityTag = 0x54A57;

    // The toast view, or nothing for a missing view or an empty text. At the bottom its lower
    // edge is 10 points above the view's bottom; at the top its upper edge 10 points below the top.
    static std::shared_ptr<View> showToast(const std::shared_ptr<View>& view, const std::string& text, double duration,
                                           ToastPosition position, int tag = 0);
    // Centred at the point (in the view's coordinates).
    static std::shared_ptr<View> showToast(const std::shared_ptr<View>& view, const std::string& text, double duration,
                                           Point center, int tag = 0);

    // A spinner box in the middle of the view, until hidden.
    static void makeToastActivity(const std::shared_ptr<View>& view);
    static void hideToastActivity(const std::shared_ptr<View>& view);
};

}  // namespace ui
