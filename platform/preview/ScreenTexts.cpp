/*
 * Lists the texts a person can see in a window, leaving out those wholly hidden by something drawn
 * over them. `screenTexts` picks the first window subview that holds the top-most loaded screen,
 * then walks that subview and every later one depth-first in drawing order. `Walk::collect`
 * records each label, text field and text view with the part of it that shows. It also records
 * each view that can cover others, appending that cover to the list of every text recorded before
 * it. `visibleTexts` keeps a text only when none of the covers drawn after it hides the text's
 * whole shown rectangle.
 */
#include "platform/preview/ScreenTexts.h"

#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/render/DecodedImages.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

namespace preview {
namespace {

// When the rectangles do not overlap, the width or height comes out negative; the callers use the
// result only after an isEmpty check.
ui::Rect intersection(const ui::Rect& a, const ui::Rect& b) {
    const double left = std::max(a.minX(), b.minX());
    const double top = std::max(a.minY(), b.minY());
    return {left, top, std::min(a.maxX(), b.maxX()) - left, std::min(a.maxY(), b.maxY()) - top};
}

// Whether the picture, stretched over `onScreen`, is opaque over every pixel of `area`.
bool opaqueOver(const ui::Image& image, const ui::Rect& onScreen, const ui::Rect& area) {
    // Gives a reference of its own, released at the end; a picture that does not decode counts as
    // not opaque.
    cairo_surface_t* surface = render::DecodedImages::shared().surfaceFor(image);
    if (surface == nullptr) return false;
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // RGB24 has no alpha, so it is opaque everywhere; ARGB32 has its pixels under `area` checked;
    // any other format counts as not opaque.
    bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    if (!opaque && cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32 && onScreen.width() > 0 &&
        onScreen.height() > 0) {
        // Cairo requires a flush before its pixel data is read directly.
        cairo_surface_flush(surface);
        // Maps a screen coordinate to a pixel index, clamped to the picture: with onScreen at x 10
        // and 100 points wide, a 200-pixel picture and area.minX 35, this gives 25 / 100 * 200 =
        // 50.
        const auto pixel = [](double at, double from, double length, int pixels) {
            return std::clamp(static_cast<int>((at - from) / length * pixels), 0, pixels);
        };
        const int left = pixel(area.minX(), onScreen.minX(), onScreen.width(), width);
        const int right = pixel(area.maxX(), onScreen.minX(), onScreen.width(), width);
        const int top = pixel(area.minY(), onScreen.minY(), onScreen.height(), height);
        const int bottom = pixel(area.maxY(), onScreen.minY(), onScreen.height(), height);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // Without pixel data there is nothing to prove opaque.
        opaque = data != nullptr;
        for (int y = top; opaque && y < bottom; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            // An ARGB32 pixel keeps its alpha in the top byte, so 0xff there means fully opaque.
            opaque = std::all_of(row + left, row + right, [](std::uint32_t p) { return p >> 24 == 0xff; });
        }
    }
    cairo_surface_destroy(surface);
    return opaque;
}

// A view that may hide what was drawn under it: its part on show, and the picture stretched over
// all of it when it is a picture that does (nothing for an opaque background colour).
struct Cover {
    // The view's part left after clipping; `onScreen` is its whole frame, which `opaqueOver` needs
    // to map an area into the picture's pixels.
    ui::Rect shown;
    ui::Rect onScreen;
    std::shared_ptr<ui::Image> picture;

    bool hides(const ui::Rect& area) const;
};

// The view as a cover, when it is square, fully opaque, and has an opaque background or a picture
// stretched over it.
std::optional<Cover> coverOf(const ui::View& view, double alpha, const ui::Rect& onScreen, const ui::Rect& shown) {
    // Inherited alpha counts, and rounded corners leave the corners uncovered, so either one
    // disqualifies the view.
    if (alpha < 1 || view.layer().cornerRadius > 0) return std::nullopt;
    // An opaque background covers all of `shown`, so no picture is kept and `hides` only tests
    // containment.
    if (view.backgroundColor().alpha >= 1) return Cover{shown, onScreen, nullptr};
    const auto* imageView = dynamic_cast<const ui::ImageView*>(&view);
    // Only ScaleToFill stretches the picture exactly over `onScreen`, which is what `opaqueOver`
    // assumes.
    if (!imageView || !imageView->image() || imageView->contentMode != ui::ContentMode::ScaleToFill) return std::nullopt;
    return Cover{shown, onScreen, imageView->image()};
}

bool contains(const ui::Rect& outer, const ui::Rect& inner) {
    return outer.minX() <= inner.minX() && outer.minY() <= inner.minY() && outer.maxX() >= inner.maxX() &&
           outer.maxY() >= inner.maxY();
}

bool Cover::hides(const ui::Rect& area) const {
    // The containment test comes first, so a picture is only decoded for areas it could hide.
    return contains(shown, area) && (!picture || opaqueOver(*picture, onScreen, area));
}

// The texts and the covers met, in the order they are drawn.
struct Walk {
    struct Text {
        core::Value entry;
        ui::Rect shown;
    };
    // `texts` and `coversAfter` grow together, so index i in one belongs to index i in the other.
    std::vector<Text> texts;
    // For each text, the covers drawn after it.
    std::vector<std::vector<Cover>> coversAfter;

    void collect(const ui::View& view, ui::Rect clip, double alpha) {
        // Alpha multiplies down the tree: 0.5 under 0.5 gives 0.25, and 0.01 under 0.5 gives
        // 0.005, which ends the walk for that view and its subviews.
        alpha *= view.alpha();
        if (view.isHidden() || alpha < 0.01) return;
        const ui::Rect onScreen = view.convertRect(view.bounds(), nullptr);
        const ui::Rect shown = intersection(onScreen, clip);
        // A clipping view that shows nothing hides all its subviews. A view that does not clip may
        // still have subviews outside its bounds, so the walk goes on.
        if (view.clipsToBounds()) {
            if (shown.isEmpty()) return;
            clip = shown;
        }
        if (!shown.isEmpty()) {
            if (const auto cover = coverOf(view, alpha, onScreen, shown)) {
                // The cover reaches only the texts recorded before it. This view's own text and
                // its subviews' texts come later, so a label's own background never hides that
                // label.
                for (auto& covers : coversAfter) covers.push_back(*cover);
            }
        }
        core::Value entry;
        // Labels and text views with empty text are skipped. Text fields are always recorded, so
        // an empty or focused field still shows up.
        if (const auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty()) {
            entry = {{"text", label->text()}};
        } else if (const auto* field = dynamic_cast<const ui::TextField*>(&view)) {
            entry = {{"text", field->displayedText()}, {"field", true}, {"focused", field->isFirstResponder()}};
        } else if (const auto* textView = dynamic_cast<const ui::TextView*>(&view); textView && !textView->text().empty()) {
            entry = {{"text", textView->text()}};
        }
        // The reported position is the shown part, not the whole frame; a view with nothing shown
        // is not recorded at all.
        if (!entry.is_null() && !shown.isEmpty()) {
            entry["x"] = shown.x();
            entry["y"] = shown.y();
            entry["width"] = shown.width();
            entry["height"] = shown.height();
            texts.push_back({std::move(entry), shown});
            // Gives the new text an empty list, which covers met later in the walk fill.
            coversAfter.emplace_back();
        }
        // Later subviews are drawn above earlier ones, so visiting them in order keeps the drawing
        // order.
        for (const auto& subview : view.subviews()) collect(*subview, clip, alpha);
    }

    // Moves the entries out, so it gives its result only once per walk.
    core::Value visibleTexts() {
        core::Value visible = core::Value::array();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto& covers = coversAfter[i];
            const bool covered = std::any_of(covers.begin(), covers.end(),
                                             [&](const Cover& cover) { return cover.hides(texts[i].shown); });
            if (!covered) visible.push_back(std::move(texts[i].entry));
        }
        return visible;
    }
};

}  // namespace

core::Value screenTexts(const std::shared_ptr<ui::Window>& window) {
    // No window yields an empty array.
    if (!window) return core::Value::array();
    // A presented screen leaves the one it covers in the window, under it.
    const auto& layers = window->subviews();
    // Without a loaded top-most screen, every window subview counts.
    auto first = layers.begin();
    if (const auto top = window->topMostViewController(); top && top->isViewLoaded()) {
        const auto shown = top->view();
        // The window subview that is, or contains, the top screen's view; the subviews before it
        // lie under the presented screen and are skipped.
        const auto found = std::find_if(layers.begin(), layers.end(), [&](const auto& layer) {
            return layer == shown || shown->isDescendantOfView(layer.get());
        });
        if (found != layers.end()) first = found;
    }
    const ui::Rect screen = window->bounds();
    Walk walk;
    // The walk starts clipped to the window's bounds, at full alpha.
    for (auto layer = first; layer != layers.end(); ++layer) walk.collect(**layer, screen, 1.0);
    return walk.visibleTexts();
}

}  // namespace preview
