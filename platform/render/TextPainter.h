#pragma once

#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/DrawingContext.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

typedef struct _cairo cairo_t;

namespace render {

// Text with pango onto cairo, placed by the toolkit's own metrics: each "\n"-separated line gets a
// line box of the font's line height, top to bottom from the rectangle's top, and is aligned within
// the rectangle's width. Real glyphs are a little wider or taller than the toolkit's measure, so a
// line that would overflow its box is shrunk into it: text never inks outside where layout put it.
// Chinese text is legible because the face is chosen explicitly (WenQuanYi Micro Hei, then sans).
class TextPainter {
public:
    static constexpr const char* fontFamilies = "WenQuanYi Micro Hei,sans-serif";

    static void drawText(cairo_t* cr, const std::string& text, const ui::Rect& rect, const ui::Font& font,
                         ui::Color color, ui::TextAlignment alignment);
};

}  // namespace render
