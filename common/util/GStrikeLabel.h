#pragma once

#include "platform/ui/Label.h"

// A label struck through: after its text, a 1-point line across its bounds in the text colour.
class GStrikeLabel : public ui::Label {
public:
    using ui::Label::Label;

    void drawRect(ui::DrawingContext& context, ui::Rect rect) override;
};
