#pragma once

#include "platform/ui/SegmentedControl.h"

// A segmented control drawn as a pill (its layer gives the border and the rounded corners): the
// selected segment is a pill filled with the tint, `selectionInset` points inside the layer's
// border, with its title in the selected title colour; the other titles are in the tint. Sized to fit, it is as wide as its longest title needs
// for every segment.
class PillSegmentedControl : public ui::SegmentedControl {
public:
    using ui::SegmentedControl::SegmentedControl;

    double selectionInset = 1;
    // Room at each side of a title, and the height sizeToFit gives.
    static constexpr double kTitlePadding = 18;
    static constexpr double kFittingHeight = 30;

    ui::Size sizeThatFits(ui::Size size) const override;
    void drawRect(ui::DrawingContext& context, ui::Rect rect) override;
};
