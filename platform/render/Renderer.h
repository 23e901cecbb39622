#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/render/Picture.h"
#include "platform/ui/DrawingContext.h"
#include "platform/ui/View.h"

typedef struct _cairo cairo_t;

namespace render {

// Draws a view tree of the toolkit as the screen would show it. The tree is laid out first; then
// each view, back to front: its layer's shadow, its background (rounded by the layer's corner
// radius), its own recorded drawing, its subviews (clipped when it clips to bounds), its border,
// all under its transform (about its centre) and its alpha. Hidden views are skipped, except the
// root: asking for a picture of a view (a window not yet shown, say) draws it.
class Renderer {
public:
    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The picture of the view at `scale` pixels per point (0: the main screen's scale). A window
    // is drawn where it sits on the main screen, over the screen's size; any other view over its
    // own bounds' size. Nothing when the size is empty or too large for one image.
    std::optional<Picture> render(const std::shared_ptr<ui::View>& view, double scale = 0);
    // The same picture written to a PNG file (atomically; folders are made). False when nothing
    // could be drawn or written.
    bool renderToPNG(const std::shared_ptr<ui::View>& view, const std::filesystem::path& path, double scale = 0);

    // Draws the (laid out) tree onto a cairo context whose user space is the view's superview's
    // coordinates, as it would be drawn inside it.
    void drawView(cairo_t* cr, const std::shared_ptr<ui::View>& view);

private:
    // Where a view sits in the picture, as far as finding what covers it needs: its parent's
    // coordinates in the picture's, the part of the picture its ancestors let it draw on, and
    // whether everything above it draws straight (fully opaque, untransformed).
    struct Placement {
        ui::Point origin;
        double left, top, right, bottom;
        bool straight = true;
    };
    // A view's place in painting order, and the last place of its subtree.
    struct Order {
        int index = 0;
        int last = 0;
    };

    // Numbers the views the picture draws in painting order and finds the last one whose opaque
    // background covers the whole picture: what is painted before it does not show.
    void orderTree(const std::shared_ptr<ui::View>& view, bool isRoot, const Placement& place, const ui::Rect& picture);
    // Records what each view that will show draws.
    void recordTree(const std::shared_ptr<ui::View>& view);
    void drawTree(cairo_t* cr, const std::shared_ptr<ui::View>& view, bool isRoot);
    // Whether the view draws at all: shown (the root always is), not fully transparent, placed by
    // finite numbers and not flattened by its transform.
    static bool isDrawn(const ui::View& view, bool isRoot);
    void replay(cairo_t* cr, const ui::DrawingContext& drawing);

    // For the picture being drawn: the order of its views, the first place that shows, and what
    // recordTree kept.
    std::unordered_map<const ui::View*, Order> order_;
    int nextIndex_ = 0;
    int firstShown_ = 0;
    std::unordered_map<const ui::View*, ui::DrawingContext> recorded_;
};

}  // namespace render
