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
    // Records what each view of the tree that will be drawn draws, and loads the pictures among it
    // at once, before any is drawn.
    void recordTree(const std::shared_ptr<ui::View>& view, bool isRoot);
    void drawTree(cairo_t* cr, const std::shared_ptr<ui::View>& view, bool isRoot);
    void replay(cairo_t* cr, const ui::DrawingContext& drawing);

    // What recordTree kept, for the picture being drawn.
    std::unordered_map<const ui::View*, ui::DrawingContext> recorded_;
};

}  // namespace render
