/*
 * Stores a progress fraction clamped to 0..1 and paints it as a tinted fill over the track.
 */
#include "platform/ui/ProgressView.h"

#include <algorithm>

namespace ui {

void ProgressView::setProgress(double progress, bool) {
    progress_ = std::clamp(progress, 0.0, 1.0);
    setNeedsDisplay();
}

void ProgressView::drawRect(DrawingContext& context, Rect) {
    const Rect b = bounds();
    context.setFillColor(trackTintColor);
    context.fillRect(b);
    context.setFillColor(progressTintColor);
    // At progress 0.25 on a 200-point-wide bar, the fill covers the leftmost 50 points.
    context.fillRect({b.x(), b.y(), b.width() * progress_, b.height()});
}

}  // namespace ui
