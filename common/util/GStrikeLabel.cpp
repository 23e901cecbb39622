/*
 * Draws the inherited label first, then one horizontal stroke in the text colour. The context
 * state is saved and restored around the stroke, so its colour and width settings do not reach
 * later drawing.
 */
#include "common/util/GStrikeLabel.h"

void GStrikeLabel::drawRect(ui::DrawingContext& context, ui::Rect rect) {
    ui::Label::drawRect(context, rect);
    const ui::Rect b = bounds();
    const double y = (b.height() - b.y()) / 2;
    context.saveState();
    context.setStrokeColor(textColor());
    context.setLineWidth(1);
    context.beginPath();
    context.moveTo({b.minX(), y});
    context.addLineTo({b.maxX(), y});
    context.strokePath();
    context.restoreState();
}
