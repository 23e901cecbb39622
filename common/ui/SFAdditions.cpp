/*
 * Frame setters for any view, plus two attention animations. Each setter rebuilds the frame from
 * the view's current values with one value replaced. Width, height, left and top go through
 * changeFrame, which skips setFrame when nothing changed. Right and bottom first compare the
 * derived edge, and setSize_ always sets. The blink fades the view in, while the zoom posts a
 * delayed call on the main run loop and chains two animations, holding the view weakly throughout.
 */
#include "common/ui/SFAdditions.h"

#include "platform/core/RunLoop.h"

namespace {

// Compares the whole rectangle, so setFrame, and whatever it sets off, runs only for a real
// change.
void changeFrame(ui::View& view, ui::Rect frame) {
    if (frame != view.frame()) view.setFrame(frame);
}

}  // namespace

void SFAdditions::setWidth_(ui::View& view, double width) {
    const ui::Rect f = view.frame();
    changeFrame(view, {f.x(), f.y(), width, f.height()});
}

void SFAdditions::setHeight_(ui::View& view, double height) {
    const ui::Rect f = view.frame();
    changeFrame(view, {f.x(), f.y(), f.width(), height});
}

void SFAdditions::setLeft_(ui::View& view, double left) {
    const ui::Rect f = view.frame();
    changeFrame(view, {left, f.y(), f.width(), f.height()});
}

void SFAdditions::setTop_(ui::View& view, double top) {
    const ui::Rect f = view.frame();
    changeFrame(view, {f.x(), top, f.width(), f.height()});
}

void SFAdditions::setRight_(ui::View& view, double right) {
    // Compares the derived edge, left plus width: left 10 and width 100 give right 110, so
    // setRight_(view, 110) does nothing, while 150 moves left to 50.
    if (right_(view) == right) return;
    const ui::Rect f = view.frame();
    view.setFrame({right - f.width(), f.y(), f.width(), f.height()});
}

void SFAdditions::setBottom_(ui::View& view, double bottom) {
    if (bottom_(view) == bottom) return;
    const ui::Rect f = view.frame();
    view.setFrame({f.x(), bottom - f.height(), f.width(), f.height()});
}

// No equality check here: setFrame runs even when the size is the same.
void SFAdditions::setSize_(ui::View& view, ui::Size size) { view.setFrame({view.frame().origin, size}); }

// The toolkit plays no repeats, so the count changes nothing: the animation ends where the last
// blink does, fully shown.
void SFAdditions::animationViewWithBlinks(const std::shared_ptr<ui::View>& view, int /*count*/) {
    if (!view) return;
    // Set outside the animation block, so alpha 0 is the starting point and only the rise to 1 is
    // animated.
    view->setAlpha(0);
    ui::View::beginAnimations("animationViewWithBlinks");
    ui::View::setAnimationDuration(0.2);
    view->setAlpha(1.0);
    ui::View::commitAnimations();
}

void SFAdditions::animationViewWithZoomOutIndelaySecond(const std::shared_ptr<ui::View>& view, float delay) {
    if (!view) return;
    // Held weakly, so a view released during the delay is not kept alive; each stage checks it
    // again before touching it.
    std::weak_ptr<ui::View> weak = view;
    // The toolkit shows an animation's end at once, so the swell waits for the delay itself.
    core::RunLoop::main().postDelayed(delay, [weak] {
        if (!weak.lock()) return;
        ui::View::animate(
            0.3,
            [weak] {
                if (auto v = weak.lock()) v->setTransform(ui::AffineTransform::scale(1.1, 1.1));
            },
            [weak](bool) {
                // Started from the first animation's completion, so the shrink back begins once
                // the swell ends; the finished flag is ignored.
                ui::View::animate(0.5, [weak] {
                    if (auto v = weak.lock()) v->setTransform(ui::AffineTransform::scale(1.0, 1.0));
                });
            });
    });
}
