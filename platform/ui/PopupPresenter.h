#pragma once

#include <functional>
#include <memory>

#include "platform/ui/View.h"

namespace ui {

class ViewController;

// Shows one view at a time as a pop-up over a controller's view: centred on a dimmed backdrop that
// covers the controller's view, growing in with a spring and shrinking away when dismissed. A
// second pop-up over the same controller replaces the first (which counts as dismissed).
class PopupPresenter {
public:
    static constexpr double kDuration = 0.3;

    // `dismissed` runs once the pop-up has gone, whoever dismissed it.
    static void present(const std::shared_ptr<View>& popup, ViewController& controller,
                        std::function<void()> dismissed = {});
    // Takes the controller's pop-up away; nothing when it shows none.
    static void dismiss(ViewController& controller);
    // The pop-up shown over the controller now, or nothing.
    static std::shared_ptr<View> presentedPopup(ViewController& controller);
};

}  // namespace ui
