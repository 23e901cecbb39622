#pragma once

#include "platform/ui/View.h"

// Frame accessors (named with a trailing underscore) and two attention animations for any view.
class SFAdditions {
public:
    static double width_(const ui::View& view) { return view.frame().width(); }
    static double height_(const ui::View& view) { return view.frame().height(); }
    static double left_(const ui::View& view) { return view.frame().x(); }
    static double top_(const ui::View& view) { return view.frame().y(); }
    static double right_(const ui::View& view) { return left_(view) + width_(view); }
    static double bottom_(const ui::View& view) { return top_(view) + height_(view); }
    static ui::Size size_(const ui::View& view) { return view.frame().size; }

    // Each changes one frame value and keeps the others; nothing happens when the value is already so.
    static void setWidth_(ui::View& view, double width);
    static void setHeight_(ui::View& view, double height);
    static void setLeft_(ui::View& view, double left);
    static void setTop_(ui::View& view, double top);
    // Moves the view (its width kept) so that its right edge is at the value.
    static void setRight_(ui::View& view, double right);
    // Moves the view (its height kept) so that its bottom edge is at the value.
    static void setBottom_(ui::View& view, double bottom);
    // Width and height, the origin kept.
    static void setSize_(ui::View& view, ui::Size size);

    // Fades the view in from nothing: 0.2-second blinks, reversed and repeated `count` times.
    static void animationViewWithBlinks(const std::shared_ptr<ui::View>& view, int count);
    // After the delay, swells the view to 1.1 times its size over 0.3 seconds, then back over 0.5.
    static void animationViewWithZoomOutIndelaySecond(const std::shared_ptr<ui::View>& view, float delay);
};
