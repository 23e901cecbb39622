#pragma once

#include <cstdint>

#include "platform/ui/Label.h"

// A label that places its text at the top, in the middle or at the bottom of its bounds.
class VerticalAlignmentLabel : public ui::Label {
public:
    // 0 top, 1 middle, 2 bottom; any other value counts as middle.
    enum : std::int32_t { VerticalAlignmentTop = 0, VerticalAlignmentMiddle = 1, VerticalAlignmentBottom = 2 };

    using ui::Label::Label;

    std::int32_t verticalAlignment() const { return verticalAlignment_; }
    void setVerticalAlignment(std::int32_t alignment);

    // The label's own text rectangle moved up or down within the bounds; x and size unchanged.
    ui::Rect textRectForBounds(ui::Rect bounds, int numberOfLines) const override;
    void drawTextInRect(ui::DrawingContext& context, ui::Rect rect) override;

private:
    std::int32_t verticalAlignment_ = VerticalAlignmentMiddle;
};
