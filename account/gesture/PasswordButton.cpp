/*
 * Draws one pad point from its selected flag alone; setSelected asks for a redraw only when the
 * flag actually changes.
 */
#include "account/gesture/PasswordButton.h"

#include "account/gesture/GestureColors.h"

PasswordButton::PasswordButton(ui::Rect frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::clearColor());
    userInteractionEnabled = false;
}

void PasswordButton::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    setNeedsDisplay();
}

// For a 64×64 point, the outer ring is {2, 2, 61, 61}. When selected, it adds a dot at {25, 24,
// 16, 16} and an inner ring at {8, 8, 49, 49}, all drawn with the 0.5 line width set below.
void PasswordButton::drawRect(ui::DrawingContext& context, ui::Rect /*rect*/) {
    const double w = bounds().width();
    const double h = bounds().height();
    if (selected_) {
        context.setStrokeColor(GestureColors::entered());
        context.setFillColor(GestureColors::entered());
        // The dot sits one point right of the exact centre, as the pad has always drawn it.
        context.fillEllipseInRect({w * 3 / 8 + 1, h * 3 / 8, w / 4, h / 4});
    } else {
        context.setStrokeColor(GestureColors::plain());
    }
    context.setLineWidth(0.5);
    context.strokeEllipseInRect({2, 2, w - 3, h - 3});
    if (selected_) context.strokeEllipseInRect({8, 8, w - 15, h - 15});
}
