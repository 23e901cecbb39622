/*
 * Draws a spinner as a still wheel of twelve spokes. startAnimating and stopAnimating only set the
 * animating flag and, together with hidesWhenStopped_, the view's visibility. The style chooses
 * both the size and the default colour.
 */
#include "platform/ui/ActivityIndicator.h"

#include <cmath>
#include <numbers>

namespace ui {

// The frame is sized to the style and the view starts hidden, which matches the default of hiding
// while stopped.
ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style) : style_(style) {
    userInteractionEnabled = false;
    const Size s = sizeThatFits({});
    setFrame({0, 0, s.width, s.height});
    setHidden(true);
}

// Only a redraw is asked for; the frame keeps the size of the earlier style.
void ActivityIndicator::setStyle(ActivityIndicatorStyle style) {
    style_ = style;
    setNeedsDisplay();
}

// While animating the view stays shown; the new setting takes effect at the next stop.
void ActivityIndicator::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    if (!animating_) setHidden(hides);
}

void ActivityIndicator::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void ActivityIndicator::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

// The size offered is ignored: 37 by 37 for WhiteLarge, 20 by 20 for the other styles.
Size ActivityIndicator::sizeThatFits(Size) const {
    return style_ == ActivityIndicatorStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicator::drawRect(DrawingContext& context, Rect) {
    const Rect b = bounds();
    // Each spoke runs from 0.5r to 0.9r from the centre and is r/5 wide. In a 20 by 20 view, r is
    // 10, so spokes run from 5 to 9 points out and are 2 wide.
    const double r = std::min(b.width(), b.height()) / 2;
    const Color base = color.value_or(style_ == ActivityIndicatorStyle::Gray ? Color{0.5, 0.5, 0.5, 1} : Color::whiteColor());
    context.setLineWidth(r / 5);
    context.setLineCap(LineCap::Round);
    for (int i = 0; i < 12; ++i) {
        const double a = i * std::numbers::pi / 6;
        Color c = base;
        // Spoke i sits at i times 30 degrees, and its alpha is scaled from 0.25 at i = 0 up to 1.0
        // at i = 11.
        c.alpha *= 0.25 + 0.75 * (i / 11.0);
        context.setStrokeColor(c);
        context.beginPath();
        context.moveTo({b.midX() + std::cos(a) * r * 0.5, b.midY() + std::sin(a) * r * 0.5});
        context.addLineTo({b.midX() + std::cos(a) * r * 0.9, b.midY() + std::sin(a) * r * 0.9});
        context.strokePath();
    }
}

}  // namespace ui
