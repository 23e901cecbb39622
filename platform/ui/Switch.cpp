#include "platform/ui/Switch.h"

#include <numbers>

namespace ui {

Switch::Switch() : Control(Rect{0, 0, 51, 31}) {}

Switch::Switch(Rect frame) : Control(Rect{frame.origin, {51, 31}}) {}

// A switch keeps its own size wherever it is put.
void Switch::setFrame(Rect frame) { Control::setFrame({frame.origin, {51, 31}}); }

void Switch::setOn(bool on, bool) {
    on_ = on;
    setNeedsDisplay();
}

void Switch::drawRect(DrawingContext& context, Rect) {
    using std::numbers::pi;
    const Rect b = bounds();
    context.beginPath();
    context.addArc({b.x() + 15.5, b.midY()}, 15.5, pi / 2, 3 * pi / 2, true);
    context.addArc({b.maxX() - 15.5, b.midY()}, 15.5, -pi / 2, pi / 2, true);
    context.closePath();
    if (on_) {
        context.setFillColor(onTintColor.value_or(Color{0.3, 0.85, 0.39, 1}));
        context.fillPath();
    } else {
        context.setStrokeColor(tintColor() == Color{0, 122.0 / 255, 1, 1} ? Color{0.9, 0.9, 0.9, 1} : tintColor());
        context.setLineWidth(1.5);
        context.strokePath();
    }
    const double x = on_ ? b.maxX() - 29.5 : b.x() + 1.5;
    const Rect knob{x, b.y() + 1.5, 28, 28};
    // A soft shadow below and a hairline round the knob: off, the white knob lies on a white track.
    context.setFillColor(Color{0, 0, 0, 0.12});
    context.fillEllipseInRect({knob.x(), knob.y() + 1.5, knob.width(), knob.height()});
    context.setFillColor(thumbTintColor.value_or(Color::whiteColor()));
    context.fillEllipseInRect(knob);
    context.setStrokeColor(Color{0, 0, 0, 0.15});
    context.setLineWidth(0.5);
    context.strokeEllipseInRect(knob);
}

void Switch::didTapInside(const Touch&) {
    setOn(!on_, true);
    sendActionsForControlEvents(ControlEventValueChanged);
}

}  // namespace ui
