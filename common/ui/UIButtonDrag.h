#pragma once

#include <functional>

#include "platform/ui/Button.h"

// A floating button. With dragging on, a finger moves it about; whenever a touch ends it rests
// 1 point inside any edge of its superview that it came within half its own size of. Its handler
// runs on a tap (with dragging on, only when the button hardly moved).
class UIButtonDrag : public ui::Button {
public:
    UIButtonDrag();
    explicit UIButtonDrag(ui::Rect frame);

    bool dragEnable = false;
    std::function<void(UIButtonDrag&)> buttonHandle;

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesMoved(const std::vector<ui::Touch>& touches) override;
    void touchesEnded(const std::vector<ui::Touch>& touches) override;

private:
    // The frame the snap gives, or the frame unchanged.
    ui::Rect snappedFrame() const;

    ui::Point beginPoint;
    ui::Point _btnBeginCenterPoint;
};
