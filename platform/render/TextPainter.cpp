#include "platform/render/TextPainter.h"

#include <cairo.h>

#include <string_view>

#include "platform/render/TextLayout.h"

namespace render {

void TextPainter::drawText(cairo_t* cr, const std::string& text, const ui::Rect& rect, const ui::Font& font,
                           ui::Color color, ui::TextAlignment alignment) {
    if (text.empty() || !(font.pointSize > 0) || color.alpha <= 0) return;
    TextLayout layout(font);
    cairo_save(cr);
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    const double lineHeight = font.lineHeight();
    std::string_view rest = text;
    for (int index = 0;; ++index) {
        const std::size_t cut = rest.find('\n');
        const std::string_view line = rest.substr(0, cut);
        if (!line.empty()) {
            layout.setText(line);
            const double width = layout.width();
            double x = rect.x();
            // A rectangle of no width is a starting point: nothing to align within.
            if (rect.width() > 0) {
                if (alignment == ui::TextAlignment::Center) x += (rect.width() - width) / 2;
                else if (alignment == ui::TextAlignment::Right) x += rect.width() - width;
            }
            // A glyph the face lacks comes from a fallback face, whose line may be taller: centred.
            const double y = rect.y() + index * lineHeight + (lineHeight - layout.lineHeight()) / 2;
            cairo_move_to(cr, x, y);
            layout.show(cr);
        }
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

}  // namespace render
