/*
 * Draws the label's text at the top, middle or bottom of its bounds. The inherited layout still
 * decides the text rectangle's size, and only its vertical position changes with the stored
 * alignment.
 */
#include "common/ui/VerticalAlignmentLabel.h"

void VerticalAlignmentLabel::setVerticalAlignment(std::int32_t alignment) {
    verticalAlignment_ = alignment;
    // Forces a redraw, so the new position shows without any other change.
    setNeedsDisplay();
}

ui::Rect VerticalAlignmentLabel::textRectForBounds(ui::Rect bounds, int numberOfLines) const {
    ui::Rect r = ui::Label::textRectForBounds(bounds, numberOfLines);
    switch (verticalAlignment_) {
        case VerticalAlignmentTop: r.origin.y = bounds.y(); break;
        case VerticalAlignmentBottom: r.origin.y = bounds.y() + bounds.height() - r.height(); break;
        // Middle splits the free height evenly: bounds y 0 and height 40 with a text height of 20
        // give y 10.
        default: r.origin.y = bounds.y() + (bounds.height() - r.height()) * 0.5; break;
    }
    return r;
}

void VerticalAlignmentLabel::drawTextInRect(ui::DrawingContext& context, ui::Rect rect) {
    const ui::Rect text = textRectForBounds(rect, numberOfLines());
    // The full width is kept so that the text wraps and aligns across it as before.
    ui::Label::drawTextInRect(context, {rect.x(), text.y(), rect.width(), text.height()});
}
