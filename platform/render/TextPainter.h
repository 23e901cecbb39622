#pragma once

#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/DrawingContext.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

typedef struct _cairo cairo_t;

namespace render {

// Text with pango onto cairo, placed by the toolkit's layout: each "\n"-separated line gets a line
// box of the font's line height, top to bottom from the rectangle's top, and is aligned within the
// rectangle's width. Glyphs keep their natural size: the toolkit measured them with the same
// shaping (PangoTextMeasurer), so a line the layout fitted into its box fits when drawn.
class TextPainter {
public:
    static void drawText(cairo_t* cr, const std::string& text, const ui::Rect& rect, const ui::Font& font,
                         ui::Color color, ui::TextAlignment alignment);
};

}  // namespace render
