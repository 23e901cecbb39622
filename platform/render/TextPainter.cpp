#include "platform/render/TextPainter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig, as pango drives it from its own thread, keeps a bounded cache of the patterns it
// matched for the life of the process in a way LeakSanitizer cannot trace; they are not ours to
// free, and not worth a line at every exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace render {
namespace {

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
struct ContextDeleter {
    void operator()(PangoContext* context) const { g_object_unref(context); }
};
struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};

}  // namespace

void TextPainter::drawText(cairo_t* cr, const std::string& text, const ui::Rect& rect, const ui::Font& font,
                           ui::Color color, ui::TextAlignment alignment) {
    if (text.empty() || !(font.pointSize > 0) || color.alpha <= 0) return;
    // One pango context per thread, brought up to date with this cairo context's transform and
    // options; making a new one for every text costs more than drawing it.
    thread_local std::unique_ptr<PangoContext, ContextDeleter> context(
        pango_font_map_create_context(pango_cairo_font_map_get_default()));
    pango_cairo_update_context(cr, context.get());
    std::unique_ptr<PangoLayout, LayoutDeleter> layout(pango_layout_new(context.get()));
    std::unique_ptr<PangoFontDescription, FontDescriptionDeleter> description(pango_font_description_new());
    pango_font_description_set_family(description.get(), fontFamilies);
    pango_font_description_set_weight(description.get(), font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(description.get(), font.pointSize * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), description.get());

    cairo_save(cr);
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    const double lineHeight = font.lineHeight();
    std::string_view rest = text;
    for (int index = 0;; ++index) {
        const std::size_t cut = rest.find('\n');
        const std::string_view line = rest.substr(0, cut);
        if (!line.empty()) {
            pango_layout_set_text(layout.get(), line.data(), static_cast<int>(line.size()));
            PangoRectangle logical;
            pango_layout_get_extents(layout.get(), nullptr, &logical);
            const double width = static_cast<double>(logical.width) / PANGO_SCALE;
            const double height = static_cast<double>(logical.height) / PANGO_SCALE;
            const double sy = height > lineHeight ? lineHeight / height : 1.0;
            double sx = sy;
            if (rect.width() > 0 && width * sx > rect.width()) sx = rect.width() / width;
            const double shown = width * sx;
            double x = rect.x();
            if (rect.width() > 0) {
                if (alignment == ui::TextAlignment::Center) x += (rect.width() - shown) / 2;
                else if (alignment == ui::TextAlignment::Right) x += rect.width() - shown;
            }
            const double y = rect.y() + index * lineHeight + (lineHeight - height * sy) / 2;
            cairo_save(cr);
            cairo_translate(cr, x - logical.x / static_cast<double>(PANGO_SCALE) * sx, y);
            cairo_scale(cr, sx, sy);
            cairo_move_to(cr, 0, 0);
            pango_cairo_show_layout(cr, layout.get());
            cairo_restore(cr);
        }
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

}  // namespace render
