/*
 * Draws a view tree into a Picture with cairo, in passes that share the renderer's state.
 * orderTree numbers the drawn views depth first, keeps each one's subtree range in order_, and
 * marks in firstShown_ the last view whose opaque background fills the whole picture. recordTree
 * then records drawings only for views from that one on. DecodedImages loads their images in one
 * call before drawTree places each view and paints its shadow, background, drawing, subviews,
 * border and group alpha, skipping what lies under the cover. render clears that state afterwards,
 * so drawView, which finds no order, draws every view.
 */
#include "platform/render/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/render/DecodedImages.h"
#include "platform/render/ImagePainter.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace render {
namespace {

using Kind = ui::DrawingContext::Kind;

// Cairo's image limit on either side.
constexpr int kMaxPixels = 32767;
using std::numbers::pi;

// The radius is clamped to half the shorter side, so a 40 by 20 rectangle asked for radius 15 gets
// 10. A radius of zero or below gives a plain rectangle.
void roundedRect(cairo_t* cr, const ui::Rect& r, double radius) {
    radius = std::clamp(radius, 0.0, std::max(0.0, std::min(r.width(), r.height()) / 2));
    if (radius <= 0) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    // A new sub-path keeps the first arc from being joined by a line to any current point. The
    // arcs run clockwise in y-down coordinates, starting at the top-right corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -pi / 2, 0);
    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, pi / 2);
    cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, pi / 2, pi);
    cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void setColor(cairo_t* cr, ui::Color c, double alpha = 1.0) {
    // `alpha` multiplies the colour's own alpha: a colour at 0.5 under alpha 0.4 paints at 0.2.
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
}

// A soft shadow of the layer's rounded shape: the shape grown by the blur radius, then shrunk
// step by step, each step adding a little more of the colour, so that it fades towards its edge.
void drawShadow(cairo_t* cr, const ui::View& view, const ui::Rect& shape) {
    const ui::Layer& layer = view.layer();
    // The shadow colour's own alpha is folded into the opacity, and each step below uses only its
    // red, green and blue.
    const double opacity = std::clamp(layer.shadowOpacity, 0.0, 1.0) * layer.shadowColor.alpha;
    if (opacity <= 0) return;
    const double blur = std::max(0.0, layer.shadowRadius);
    // There is one step per point of blur, from 1 to 16, so a blur of 0 gives a single fill at the
    // full opacity.
    const int steps = std::clamp(static_cast<int>(std::ceil(blur)), 1, 16);
    // Each fill's alpha is set so that `steps` overlapping fills add up to the opacity. With
    // opacity 0.5 and 4 steps, each fill is about 0.159, and 1 - (1 - 0.159)^4 is 0.5. Only the
    // innermost shape lies under every step.
    const double stepAlpha = 1 - std::pow(1 - std::min(opacity, 0.999), 1.0 / steps);
    cairo_save(cr);
    cairo_translate(cr, layer.shadowOffset.width, layer.shadowOffset.height);
    for (int i = 0; i < steps; ++i) {
        // The growth shrinks from blur / 2 by blur / steps each time. Blur 4 in 4 steps gives 2,
        // 1, 0 and -1, so the shadow fades outwards around the shape.
        const double grow = blur / 2 - blur * i / steps;
        const ui::Rect r = shape.insetBy(-grow, -grow);
        // A negative growth can shrink a small shape to nothing, and that step is skipped.
        // roundedRect clamps a negative radius to zero.
        if (r.isEmpty()) continue;
        roundedRect(cr, r, layer.cornerRadius + grow);
        cairo_set_source_rgba(cr, layer.shadowColor.red, layer.shadowColor.green, layer.shadowColor.blue, stepAlpha);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Runs `draw` without disturbing the path being built: the drawing calls that take a rectangle
// leave the current path alone.
template <class Draw>
void besidePath(cairo_t* cr, Draw draw) {
    // A failed copy carries an error status and is not appended back, but it is still destroyed.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    draw();
    cairo_new_path(cr);
    if (path->status == CAIRO_STATUS_SUCCESS && path->num_data > 0) cairo_append_path(cr, path);
    cairo_path_destroy(path);
}

void ellipsePath(cairo_t* cr, const std::vector<double>& n) {
    // A zero width or height would make the scale below singular, so such an ellipse adds nothing.
    if (n[2] == 0 || n[3] == 0) return;
    // The unit circle is added under a scaled matrix. Restoring afterwards keeps the path's
    // ellipse shape while later operations get the old matrix back.
    cairo_save(cr);
    cairo_translate(cr, n[0] + n[2] / 2, n[1] + n[3] / 2);
    cairo_scale(cr, n[2] / 2, n[3] / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// How many numbers each kind of operation carries at least.
std::size_t numbersNeeded(Kind kind) {
    // Kinds that are not listed need no numbers. A gradient may carry more than four numbers, the
    // extra ones being its stop positions.
    switch (kind) {
        case Kind::SetLineWidth: case Kind::SetLineCap: case Kind::SetAlpha: case Kind::RotateBy: return 1;
        case Kind::TranslateBy: case Kind::ScaleBy: case Kind::MoveTo: case Kind::AddLineTo: return 2;
        case Kind::AddRect: case Kind::AddEllipseInRect: case Kind::FillRect: case Kind::StrokeRect:
        case Kind::FillEllipseInRect: case Kind::StrokeEllipseInRect: case Kind::DrawText: case Kind::DrawImage:
        case Kind::DrawLinearGradient: return 4;
        case Kind::AddArc: case Kind::AddCurveTo: return 6;
        default: return 0;
    }
}

}  // namespace

std::optional<Picture> Renderer::render(const std::shared_ptr<ui::View>& view, double scale) {
    if (!view) return std::nullopt;
    // A scale that is zero, negative or NaN falls back to the main screen's scale.
    if (!(scale > 0)) scale = ui::Screen::mainScreen().scale();
    view->layoutIfNeeded();
    const bool isWindow = dynamic_cast<const ui::Window*>(view.get()) != nullptr;
    const ui::Size size = isWindow ? ui::Screen::mainScreen().bounds().size : view->bounds().size;
    // The small tolerance keeps floating-point noise from adding a pixel: 320 points at scale 2
    // give 640, and 640.0000000001 still gives 640 rather than 641.
    const double w = std::ceil(size.width * scale - 1e-9), h = std::ceil(size.height * scale - 1e-9);
    // This also rejects NaN sizes.
    if (!(w >= 1 && h >= 1 && w <= kMaxPixels && h <= kMaxPixels)) return std::nullopt;
    auto picture = Picture::blank(static_cast<int>(w), static_cast<int>(h), scale);
    if (!picture) return std::nullopt;
    cairo_t* cr = cairo_create(picture->surface());
    cairo_scale(cr, scale, scale);
    // A window sits at its frame on the screen; any other view is the whole picture.
    if (!isWindow) cairo_translate(cr, -view->frame().x(), -view->frame().y());
    // The picture's area in points, after rounding up to whole pixels.
    const ui::Rect whole{0, 0, w / scale, h / scale};
    // Where the root's frame origin lands in picture points, matching the translate above.
    const ui::Point origin = isWindow ? ui::Point{0, 0} : ui::Point{-view->frame().x(), -view->frame().y()};
    // The starting placement clips to the picture only, and is straight because nothing above the
    // root moves or fades it.
    orderTree(view, true, {origin, whole.minX(), whole.minY(), whole.maxX(), whole.maxY(), true}, whole);
    recordTree(view);
    // Every image the recorded drawings will paint is gathered here, so DecodedImages gets them
    // all in one load before drawing starts.
    std::vector<const ui::Image*> images;
    for (const auto& [recordedView, drawing] : recorded_) {
        for (const auto& op : drawing.operations()) {
            if (op.kind == ui::DrawingContext::Kind::DrawImage && op.image) images.push_back(op.image.get());
        }
    }
    DecodedImages::shared().load(images);
    drawTree(cr, view, true);
    // Clearing the passes' state lets the next render start numbering at zero with nothing
    // covered, and lets drawView draw every view.
    recorded_.clear();
    order_.clear();
    nextIndex_ = firstShown_ = 0;
    cairo_destroy(cr);
    // Flush so the surface's memory holds the drawing before the picture is read.
    cairo_surface_flush(picture->surface());
    return picture;
}

bool Renderer::renderToPNG(const std::shared_ptr<ui::View>& view, const std::filesystem::path& path, double scale) {
    auto picture = render(view, scale);
    return picture && picture->writePNG(path);
}

void Renderer::drawView(cairo_t* cr, const std::shared_ptr<ui::View>& view) {
    // Outside render, order_ is empty, so every drawn view is painted and its drawing is recorded
    // on the spot.
    if (cr && view) drawTree(cr, view, false);
}

void Renderer::orderTree(const std::shared_ptr<ui::View>& view, bool isRoot, const Placement& place,
                         const ui::Rect& picture) {
    // A view that is not drawn gets no number, and neither does anything in its subtree.
    if (!isDrawn(*view, isRoot)) return;
    // Numbering is pre-order: a view's number is below every number in its subtree, and those
    // numbers run without gaps up to nextIndex_ - 1 once the loop below ends.
    const int index = nextIndex_++;
    const ui::Rect frame = view->frame();
    const ui::Rect bounds = view->bounds();
    Placement inside = place;
    // The frame maps to a plain rectangle in the picture only while every view down to here is
    // fully opaque and untransformed.
    inside.straight = place.straight && view->alpha() >= 1 && view->transform().isIdentity();
    if (inside.straight) {
        // The view's frame in picture points. The parent's origin already includes every
        // ancestor's offset and bounds origin.
        const ui::Rect rect = frame.offsetBy(place.origin.x, place.origin.y);
        const ui::Layer& layer = view->layer();
        // Only where every pixel is painted over with an opaque colour, edges included.
        const bool covers = view->backgroundColor().alpha >= 1 && layer.cornerRadius <= 0 &&
                            std::max(rect.minX(), place.left) <= picture.minX() &&
                            std::max(rect.minY(), place.top) <= picture.minY() &&
                            std::min(rect.maxX(), place.right) >= picture.maxX() &&
                            std::min(rect.maxY(), place.bottom) >= picture.maxY();
        // A later view replaces an earlier one, so the cover ends up being the last in painting
        // order, the one drawn on top. For example, an opaque view at (0, 0, 390, 844) covers a
        // 390 by 844 picture.
        if (covers) firstShown_ = index;
        // Subviews are placed in the view's bounds, so the bounds origin shifts them back, just as
        // drawTree's translate by -bounds does.
        inside.origin = {rect.minX() - bounds.x(), rect.minY() - bounds.y()};
        // Only a clipping view narrows what its subviews can cover, and the clip is kept in
        // picture points.
        if (view->clipsToBounds()) {
            inside.left = std::max(place.left, rect.minX());
            inside.top = std::max(place.top, rect.minY());
            inside.right = std::min(place.right, rect.maxX());
            inside.bottom = std::min(place.bottom, rect.maxY());
        }
    }
    for (const auto& subview : view->subviews()) {
        if (subview) orderTree(subview, false, inside, picture);
    }
    // The stored range lets later passes tell at once whether a whole subtree lies under the
    // cover.
    order_[view.get()] = {index, nextIndex_ - 1};
}

void Renderer::recordTree(const std::shared_ptr<ui::View>& view) {
    const auto found = order_.find(view.get());
    // A view that was not numbered, or a subtree that lies entirely before the cover, is not
    // recorded.
    if (found == order_.end() || found->second.last < firstShown_) return;
    // Ancestors of the cover are walked to reach it but are not recorded, because drawTree paints
    // none of their own drawing.
    if (found->second.index >= firstShown_) recorded_.emplace(view.get(), view->recordDrawing());
    for (const auto& subview : view->subviews()) {
        if (subview) recordTree(subview);
    }
}

bool Renderer::isDrawn(const ui::View& view, bool isRoot) {
    // The root is drawn even when hidden. A NaN alpha fails this test, as zero does.
    if ((!isRoot && view.isHidden()) || !(view.alpha() > 0)) return false;
    const ui::Rect frame = view.frame();
    const ui::Rect bounds = view.bounds();
    const ui::AffineTransform& t = view.transform();
    for (double v : {frame.x(), frame.y(), frame.width(), frame.height(), bounds.x(), bounds.y(), t.a, t.b, t.c, t.d,
                     t.tx, t.ty}) {
        // Any infinite or NaN position, size or transform entry drops the view along with its
        // subtree.
        if (!std::isfinite(v)) return false;
    }
    // A flattened view covers nothing.
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    // A transform that cannot be inverted, such as a scale of zero, would leave cairo's matrix
    // invalid.
    return cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS;
}

void Renderer::drawTree(cairo_t* cr, const std::shared_ptr<ui::View>& view, bool isRoot) {
    if (!isDrawn(*view, isRoot)) return;
    // Under what covers the picture, a view paints nothing of its own; one that holds the cover
    // still places its subviews and draws its border over them.
    const auto order = order_.find(view.get());
    // The whole subtree comes before the cover, so it is hidden beneath it.
    if (order != order_.end() && order->second.last < firstShown_) return;
    // Only the views that hold the cover count as under it. The cover's own index equals
    // firstShown_, so it paints normally, and a view with no order entry skips nothing.
    const bool underCover = order != order_.end() && order->second.index < firstShown_;
    const double alpha = std::clamp(view->alpha(), 0.0, 1.0);
    const ui::Rect frame = view->frame();
    const ui::Rect bounds = view->bounds();
    const ui::AffineTransform& t = view->transform();
    const ui::Rect local{0, 0, std::max(0.0, frame.width()), std::max(0.0, frame.height())};
    const ui::Layer& layer = view->layer();

    cairo_save(cr);
    // Into the view's frame, turned about its centre.
    cairo_translate(cr, frame.midX(), frame.midY());
    if (!t.isIdentity()) {
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        cairo_transform(cr, &m);
    }
    cairo_translate(cr, -frame.width() / 2, -frame.height() / 2);
    // A group lets the view and its subviews be composited once at the view's alpha, so their
    // overlapping parts do not show through each other.
    if (alpha < 1) cairo_push_group(cr);

    const ui::Color background = view->backgroundColor();
    // A shadow is cast only by something that is painted, a background or a border.
    if (!underCover && layer.shadowOpacity > 0 && (background.alpha > 0 || layer.borderWidth > 0)) {
        drawShadow(cr, *view, local);
    }
    if (!underCover && background.alpha > 0) {
        roundedRect(cr, local, layer.cornerRadius);
        setColor(cr, background);
        cairo_fill(cr);
    }

    // The clip and the bounds translate are scoped to this save, so the border below is drawn over
    // the subviews and outside the clip.
    cairo_save(cr);
    if (view->clipsToBounds()) {
        roundedRect(cr, local, layer.cornerRadius);
        cairo_clip(cr);
    }
    // The bounds origin scrolls the content: with bounds at (0, 50), whatever sits at y = 50 is
    // drawn at the frame's top.
    cairo_translate(cr, -bounds.x(), -bounds.y());
    if (!underCover) {
        // A drawing recorded by recordTree is reused. Otherwise, as under drawView, the view
        // records its drawing now.
        if (const auto recorded = recorded_.find(view.get()); recorded != recorded_.end()) {
            replay(cr, recorded->second);
        } else {
            replay(cr, view->recordDrawing());
        }
    }
    for (const auto& subview : view->subviews()) {
        if (subview) drawTree(cr, subview, false);
    }
    cairo_restore(cr);

    if (layer.borderWidth > 0 && layer.borderColor.alpha > 0) {
        // The stroke width is capped at half the shorter side, and the path is inset by half of
        // that width so the stroke stays within the frame. A 100 by 40 view with border 30 uses
        // width 20 on a rectangle inset by 10, and the stroke covers the full 100 by 40. The
        // radius shrinks by the same half, so the outer edge keeps the corner radius.
        const double bw = std::min(layer.borderWidth, std::min(local.width(), local.height()) / 2);
        roundedRect(cr, local.insetBy(bw / 2, bw / 2), layer.cornerRadius - bw / 2);
        cairo_set_line_width(cr, bw);
        setColor(cr, layer.borderColor);
        cairo_stroke(cr);
    }

    if (alpha < 1) {
        // The group becomes the source and is painted once at the view's alpha.
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

void Renderer::replay(cairo_t* cr, const ui::DrawingContext& drawing) {
    // Colours and alpha are not part of cairo's state, so this stack mirrors cairo's saves and
    // lets RestoreState bring them back too.
    struct State {
        ui::Color fill = ui::Color::blackColor();
        ui::Color stroke = ui::Color::blackColor();
        double alpha = 1;
    };
    std::vector<State> stack{State{}};
    // The outer save keeps the drawing's matrix, clip and line settings from leaking into the
    // subviews, and every replay starts from the same line settings.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);

    // Colour is set right before each fill or stroke, because fills, strokes and gradients share
    // cairo's single source.
    const auto fillWith = [&] { setColor(cr, stack.back().fill, stack.back().alpha); };
    const auto strokeWith = [&] { setColor(cr, stack.back().stroke, stack.back().alpha); };

    for (const auto& op : drawing.operations()) {
        const auto& n = op.numbers;
        // A short operation is skipped, not read past; a non-finite number would stop cairo for the
        // whole picture.
        if (n.size() < numbersNeeded(op.kind) ||
            !std::all_of(n.begin(), n.end(), [](double v) { return std::isfinite(v); })) {
            continue;
        }
        State& state = stack.back();
        switch (op.kind) {
            case Kind::SaveState:
                cairo_save(cr);
                stack.push_back(state);
                break;
            case Kind::RestoreState:
                // An unmatched restore would undo the view's own placement: ignored.
                if (stack.size() > 1) {
                    cairo_restore(cr);
                    stack.pop_back();
                }
                break;
            case Kind::SetFillColor:
                if (!op.colors.empty()) state.fill = op.colors[0];
                break;
            case Kind::SetStrokeColor:
                if (!op.colors.empty()) state.stroke = op.colors[0];
                break;
            case Kind::SetLineWidth:
                cairo_set_line_width(cr, std::max(0.0, n[0]));
                break;
            case Kind::SetLineCap: {
                // The number is truncated to pick a cap. Any value other than round or square
                // gives a butt cap.
                const auto cap = static_cast<ui::LineCap>(static_cast<int>(n[0]));
                cairo_set_line_cap(cr, cap == ui::LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                                       : cap == ui::LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                                    : CAIRO_LINE_CAP_BUTT);
                break;
            }
            case Kind::SetAlpha:
                // This alpha multiplies every later fill, stroke, gradient, text and image until a
                // restore.
                state.alpha = std::clamp(n[0], 0.0, 1.0);
                break;
            case Kind::TranslateBy:
                cairo_translate(cr, n[0], n[1]);
                break;
            case Kind::ScaleBy:
                // A zero scale would make the matrix singular and stop cairo for the whole picture.
                if (n[0] != 0 && n[1] != 0) cairo_scale(cr, n[0], n[1]);
                break;
            case Kind::RotateBy:
                cairo_rotate(cr, n[0]);
                break;
            case Kind::BeginPath:
                cairo_new_path(cr);
                break;
            case Kind::MoveTo:
                cairo_move_to(cr, n[0], n[1]);
                break;
            case Kind::AddLineTo:
                cairo_line_to(cr, n[0], n[1]);
                break;
            // A negative radius is taken as zero.
            case Kind::AddArc:
                // Clockwise on a y-down screen is cairo's increasing angle.
                if (n[5] != 0) cairo_arc(cr, n[0], n[1], std::max(0.0, n[2]), n[3], n[4]);
                else cairo_arc_negative(cr, n[0], n[1], std::max(0.0, n[2]), n[3], n[4]);
                break;
            case Kind::AddCurveTo:
                cairo_curve_to(cr, n[0], n[1], n[2], n[3], n[4], n[5]);
                break;
            case Kind::AddRect:
                cairo_rectangle(cr, n[0], n[1], n[2], n[3]);
                break;
            case Kind::AddEllipseInRect:
                ellipsePath(cr, n);
                break;
            case Kind::ClosePath:
                cairo_close_path(cr);
                break;
            // Fill, stroke and clip each consume the current path, so the path must be built again
            // after any of them.
            case Kind::FillPath:
                fillWith();
                cairo_fill(cr);
                break;
            case Kind::StrokePath:
                strokeWith();
                cairo_stroke(cr);
                break;
            case Kind::ClipToPath:
                // The clip lasts until a matching RestoreState or the end of the replay.
                cairo_clip(cr);
                break;
            case Kind::FillRect:
                // The rectangle and ellipse operations draw beside any path under construction,
                // which stays in place for later path operations.
                besidePath(cr, [&] {
                    cairo_rectangle(cr, n[0], n[1], n[2], n[3]);
                    fillWith();
                    cairo_fill(cr);
                });
                break;
            case Kind::StrokeRect:
                besidePath(cr, [&] {
                    cairo_rectangle(cr, n[0], n[1], n[2], n[3]);
                    strokeWith();
                    cairo_stroke(cr);
                });
                break;
            case Kind::FillEllipseInRect:
                besidePath(cr, [&] {
                    ellipsePath(cr, n);
                    fillWith();
                    cairo_fill(cr);
                });
                break;
            case Kind::StrokeEllipseInRect:
                besidePath(cr, [&] {
                    ellipsePath(cr, n);
                    strokeWith();
                    cairo_stroke(cr);
                });
                break;
            case Kind::DrawLinearGradient: {
                if (op.colors.empty()) break;
                cairo_pattern_t* gradient = cairo_pattern_create_linear(n[0], n[1], n[2], n[3]);
                const std::size_t count = op.colors.size();
                // Stop positions are used only when exactly one number per colour follows the four
                // coordinates: 3 colours with 7 numbers take n[4] to n[6]. Otherwise the stops
                // spread evenly at 0, 0.5 and 1, and a single colour sits at 0.
                const bool located = n.size() - 4 == count;
                for (std::size_t i = 0; i < count; ++i) {
                    const double at = located ? n[4 + i] : (count > 1 ? static_cast<double>(i) / (count - 1) : 0);
                    const ui::Color& c = op.colors[i];
                    cairo_pattern_add_color_stop_rgba(gradient, std::clamp(at, 0.0, 1.0), c.red, c.green, c.blue,
                                                      c.alpha * state.alpha);
                }
                // Nothing is drawn before the start or past the end.
                cairo_pattern_set_extend(gradient, CAIRO_EXTEND_NONE);
                // Cairo keeps its own reference to the pattern while it is the source, so this
                // reference can be released at once.
                cairo_set_source(cr, gradient);
                cairo_pattern_destroy(gradient);
                besidePath(cr, [&] { cairo_paint(cr); });
                break;
            }
            case Kind::DrawText: {
                // Text without a colour is black, and the state's alpha multiplies the colour's
                // own alpha.
                ui::Color color = op.colors.empty() ? ui::Color::blackColor() : op.colors[0];
                color.alpha *= state.alpha;
                besidePath(cr, [&] {
                    TextPainter::drawText(cr, op.text, {n[0], n[1], n[2], n[3]}, op.font, color, op.alignment);
                });
                break;
            }
            case Kind::DrawImage:
                if (op.image) {
                    besidePath(cr, [&] { ImagePainter::drawImage(cr, *op.image, {n[0], n[1], n[2], n[3]}, state.alpha); });
                }
                break;
        }
    }
    // Saves the drawing left open are closed before the outer one, so an unmatched SaveState
    // cannot leak into the view's placement.
    for (std::size_t i = 1; i < stack.size(); ++i) cairo_restore(cr);
    cairo_restore(cr);
}

}  // namespace render
