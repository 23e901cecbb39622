#include "platform/preview/ScreenTexts.h"

#include <cairo.h>

#include <algorithm>
#include <vector>

#include "platform/render/DecodedImages.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

namespace preview {
namespace {

ui::Rect intersection(const ui::Rect& a, const ui::Rect& b) {
    const double left = std::max(a.minX(), b.minX());
    const double top = std::max(a.minY(), b.minY());
    return {left, top, std::min(a.maxX(), b.maxX()) - left, std::min(a.maxY(), b.maxY()) - top};
}

// Whether every pixel of the picture is opaque.
bool opaquePicture(const ui::Image& image) {
    cairo_surface_t* surface = render::DecodedImages::shared().surfaceFor(image);
    if (surface == nullptr) return false;
    bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    if (!opaque && cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) {
        cairo_surface_flush(surface);
        const unsigned char* row = cairo_image_surface_get_data(surface);
        const int width = cairo_image_surface_get_width(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        opaque = row != nullptr;
        for (int y = 0; opaque && y < cairo_image_surface_get_height(surface); ++y, row += stride) {
            const auto* pixels = reinterpret_cast<const std::uint32_t*>(row);
            opaque = std::all_of(pixels, pixels + width, [](std::uint32_t pixel) { return pixel >> 24 == 0xff; });
        }
    }
    cairo_surface_destroy(surface);
    return opaque;
}

// Whether the view hides all that was drawn under its bounds: a square, fully opaque view with an
// opaque background, or with an opaque picture stretched over it.
bool hidesWhatIsUnder(const ui::View& view, double alpha) {
    if (alpha < 1 || view.layer().cornerRadius > 0) return false;
    if (view.backgroundColor().alpha >= 1) return true;
    const auto* imageView = dynamic_cast<const ui::ImageView*>(&view);
    return imageView && imageView->image() && imageView->contentMode == ui::ContentMode::ScaleToFill &&
           opaquePicture(*imageView->image());
}

bool contains(const ui::Rect& outer, const ui::Rect& inner) {
    return outer.minX() <= inner.minX() && outer.minY() <= inner.minY() && outer.maxX() >= inner.maxX() &&
           outer.maxY() >= inner.maxY();
}

// The texts and the opaque views met, in the order they are drawn.
struct Walk {
    struct Text {
        core::Value entry;
        ui::Rect shown;
    };
    std::vector<Text> texts;
    // For each text, the opaque views drawn after it.
    std::vector<std::vector<ui::Rect>> coversAfter;

    void collect(const ui::View& view, ui::Rect clip, double alpha) {
        alpha *= view.alpha();
        if (view.isHidden() || alpha < 0.01) return;
        const ui::Rect onScreen = view.convertRect(view.bounds(), nullptr);
        const ui::Rect shown = intersection(onScreen, clip);
        if (view.clipsToBounds()) {
            if (shown.isEmpty()) return;
            clip = shown;
        }
        if (!shown.isEmpty() && hidesWhatIsUnder(view, alpha)) {
            for (auto& covers : coversAfter) covers.push_back(shown);
        }
        core::Value entry;
        if (const auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty()) {
            entry = {{"text", label->text()}};
        } else if (const auto* field = dynamic_cast<const ui::TextField*>(&view)) {
            entry = {{"text", field->displayedText()}, {"field", true}, {"focused", field->isFirstResponder()}};
        } else if (const auto* textView = dynamic_cast<const ui::TextView*>(&view); textView && !textView->text().empty()) {
            entry = {{"text", textView->text()}};
        }
        if (!entry.is_null() && !shown.isEmpty()) {
            entry["x"] = shown.x();
            entry["y"] = shown.y();
            entry["width"] = shown.width();
            entry["height"] = shown.height();
            texts.push_back({std::move(entry), shown});
            coversAfter.emplace_back();
        }
        for (const auto& subview : view.subviews()) collect(*subview, clip, alpha);
    }

    core::Value visibleTexts() {
        core::Value visible = core::Value::array();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto& covers = coversAfter[i];
            const bool covered = std::any_of(covers.begin(), covers.end(),
                                             [&](const ui::Rect& cover) { return contains(cover, texts[i].shown); });
            if (!covered) visible.push_back(std::move(texts[i].entry));
        }
        return visible;
    }
};

}  // namespace

core::Value screenTexts(const std::shared_ptr<ui::Window>& window) {
    if (!window) return core::Value::array();
    // A presented screen leaves the one it covers in the window, under it.
    const auto& layers = window->subviews();
    auto first = layers.begin();
    if (const auto top = window->topMostViewController(); top && top->isViewLoaded()) {
        const auto shown = top->view();
        const auto found = std::find_if(layers.begin(), layers.end(), [&](const auto& layer) {
            return layer == shown || shown->isDescendantOfView(layer.get());
        });
        if (found != layers.end()) first = found;
    }
    const ui::Rect screen = window->bounds();
    Walk walk;
    for (auto layer = first; layer != layers.end(); ++layer) walk.collect(**layer, screen, 1.0);
    return walk.visibleTexts();
}

}  // namespace preview
