#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "account/gesture/GestureView.h"
#include "account/gesture/PasswordButton.h"
#include "account/gesture/gestureViewDelegate.h"
#include "platform/ui/View.h"

// The pad a lock screen shows: a 320 x 320 box centred across the main screen, the nine 70 x 70
// points in it (point i at column i mod 3 and row i div 3, 106 apart, tagged i) and the GestureView
// laid over the box.
struct GesturePad {
    std::shared_ptr<ui::View> box;
    std::shared_ptr<GestureView> gestureView;
    std::vector<std::shared_ptr<PasswordButton>> buttonArray;

    static constexpr double kSide = 320;
    static constexpr double kPointSide = 70;

    // Adds a new pad to `screenView`, its box's top `aboveMiddle` points above the main screen's
    // middle.
    static GesturePad build(ui::View& screenView, double aboveMiddle, std::int64_t style,
                            std::weak_ptr<gestureViewDelegate> delegate);
    // Takes the pad off the screen.
    void remove() const;
};
