/*
 * Draws a segmented control whose selected segment is a pill filled with the tint colour, with
 * each title centred in its segment. sizeThatFits gives every segment the widest title's width
 * plus padding on both sides. A title drops to 40% of its alpha when its segment or the whole
 * control is disabled.
 */
#include "services/business/PillSegmentedControl.h"

#include <algorithm>
#include <numbers>

namespace {

// A rectangle with semicircular ends (or a circle when it is square).
void addPill(ui::DrawingContext& context, ui::Rect r) {
    const double radius = std::min(r.width(), r.height()) / 2;
    const double pi = std::numbers::pi;
    context.beginPath();
    // The two half-circle arcs are centred `radius` in from each end, and closePath adds the
    // straight edges; a 60×20 rect has radius 10 and centres at x + 10 and x + 50.
    context.addArc({r.x() + radius, r.midY()}, radius, pi / 2, pi * 3 / 2, true);
    context.addArc({r.maxX() - radius, r.midY()}, radius, -pi / 2, pi / 2, true);
    context.closePath();
}

}  // namespace

ui::Size PillSegmentedControl::sizeThatFits(ui::Size) const {
    double widest = 0;
    // The proposed size is ignored; with titles 30 and 42 points wide and padding p, two segments
    // need (42 + 2p) * 2.
    for (int i = 0; i < numberOfSegments(); ++i) widest = std::max(widest, titleFont.widthOfText(titleForSegmentAtIndex(i)));
    return {(widest + 2 * kTitlePadding) * numberOfSegments(), kFittingHeight};
}

void PillSegmentedControl::drawRect(ui::DrawingContext& context, ui::Rect) {
    const ui::Color tint = tintColor();
    const ui::Rect box = bounds();
    // The border is the layer's (drawn round its rounded corners); the selection stays inside it.
    const double inset = layer().borderWidth + selectionInset;
    for (int i = 0; i < numberOfSegments(); ++i) {
        const ui::Rect segment = rectForSegment(i);
        const bool on = i == selectedSegmentIndex();
        if (on) {
            // Only the control's outer ends are inset, so the pill clears the border on the first
            // and last segments while inner edges meet their neighbours.
            const double left = i == 0 ? inset : 0;
            const double right = i == numberOfSegments() - 1 ? inset : 0;
            context.setFillColor(tint);
            addPill(context, {segment.x() + left, inset, segment.width() - left - right, box.height() - 2 * inset});
            context.fillPath();
        }
        ui::Color color = on ? selectedTitleColor.value_or(ui::Color::whiteColor()) : tint;
        if (!isEnabledForSegmentAtIndex(i) || !isEnabled()) color.alpha *= 0.4;
        const double line = titleFont.lineHeight();
        context.drawText(titleForSegmentAtIndex(i), {segment.x(), segment.midY() - line / 2, segment.width(), line}, titleFont,
                         color, ui::TextAlignment::Center);
    }
}
