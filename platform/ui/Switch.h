#pragma once

#include <optional>

#include "platform/ui/Control.h"

namespace ui {

// An on/off switch, 51 by 31 points. A tap flips it and sends value-changed.
class Switch : public Control {
public:
    Switch();
    explicit Switch(Rect frame);

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    std::optional<Color> onTintColor;
    std::optional<Color> thumbTintColor;

    void setFrame(Rect frame) override;
    Size sizeThatFits(Size) const override { return {51, 31}; }
    void drawRect(DrawingContext& context, Rect rect) override;

protected:
    void didTapInside(const Touch& touch) override;

private:
    bool on_ = false;
};

}  // namespace ui
