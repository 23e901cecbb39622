#include "platform/render/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/core/Utf8.h"
#include "platform/render/FontMap.h"

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig, as pango drives it from its own thread, keeps a bounded cache of the patterns it
// matched for the life of the process in a way LeakSanitizer cannot trace; they are not ours to
// free, and not worth a line at every exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace render {
namespace {

struct ContextDeleter {
    void operator()(PangoContext* context) const { g_object_unref(context); }
};
struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};
using ContextPointer = std::unique_ptr<PangoContext, ContextDeleter>;

ContextPointer newContext() {
    ContextPointer context(pango_font_map_create_context(FontMap::forThisThread()));
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinted metrics snap advances to the device's pixels, which would make a text's width depend
    // on the scale of the picture; the toolkit lays out in points, once, for every scale.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context.get(), options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context.get(), FALSE);
    return context;
}

// One context per thread, kept: making one for every text costs more than drawing it. Drawing
// uses it too, not one that follows the target's transform: with unhinted metrics the layout is
// the same at every scale, and cairo rasterises the glyphs for the target's scale by itself.
PangoContext* sharedContext() {
    thread_local ContextPointer context = newContext();
    return context.get();
}

// Every text is shaped at this one size and scaled to its font's. Unhinted advances and line
// heights grow in proportion to the size, so nothing is lost; and each size a screen uses would
// otherwise cost a font look-up of its own (with threads of pango's) before its first text. A
// power of two, so that scaling to a size and back is exact.
constexpr double kShapingSize = 128;

// Characters that would start a new line or show as a box of hex digits in a one-line layout.
bool isLeftOut(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029; }

}  // namespace

void TextLayout::LayoutDeleter::operator()(PangoLayout* layout) const { g_object_unref(layout); }

TextLayout::TextLayout(const ui::Font& font) : layout_(pango_layout_new(sharedContext())) {
    setPointSize(font.pointSize);
    std::unique_ptr<PangoFontDescription, FontDescriptionDeleter> description(pango_font_description_new());
    pango_font_description_set_family(description.get(), fontFamilies);
    pango_font_description_set_weight(description.get(), font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(description.get(), kShapingSize * PANGO_SCALE);
    pango_layout_set_font_description(layout_.get(), description.get());
}

void TextLayout::setPointSize(double pointSize) { scale_ = std::max(0.0, pointSize) / kShapingSize; }

void TextLayout::setText(std::string_view text) {
    std::string shaped;
    shapedIndex_.clear();
    int next = 0;
    for (char32_t c : core::Utf8::codePoints(text)) {
        if (isLeftOut(c)) {
            shapedIndex_.push_back(-1);
            continue;
        }
        // What the reader let through but UTF-8 cannot carry.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
        shaped += core::Utf8::encode(c);
        shapedIndex_.push_back(next++);
    }
    pango_layout_set_text(layout_.get(), shaped.data(), static_cast<int>(shaped.size()));
}

std::vector<double> TextLayout::advances() const {
    // Each run's glyph widths split over its characters (a cluster of several shares its width).
    const char* text = pango_layout_get_text(layout_.get());
    std::vector<double> shaped(static_cast<std::size_t>(pango_layout_get_character_count(layout_.get())), 0.0);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout_.get(), 0);
    for (GSList* run = line ? line->runs : nullptr; run; run = run->next) {
        const auto* glyphs = static_cast<PangoGlyphItem*>(run->data);
        const PangoItem* item = glyphs->item;
        std::vector<int> widths(static_cast<std::size_t>(item->num_chars));
        pango_glyph_string_get_logical_widths(glyphs->glyphs, text + item->offset, item->length,
                                              item->analysis.level, widths.data());
        const auto first = static_cast<std::size_t>(g_utf8_pointer_to_offset(text, text + item->offset));
        for (std::size_t k = 0; k < widths.size() && first + k < shaped.size(); ++k) {
            shaped[first + k] = inPoints(widths[k]);
        }
    }
    std::vector<double> out;
    out.reserve(shapedIndex_.size());
    for (int index : shapedIndex_) out.push_back(index < 0 ? 0.0 : shaped[static_cast<std::size_t>(index)]);
    return out;
}

double TextLayout::width() const {
    PangoRectangle logical;
    pango_layout_get_extents(layout_.get(), nullptr, &logical);
    return inPoints(logical.width);
}

double TextLayout::lineHeight() const {
    PangoRectangle logical;
    pango_layout_get_extents(layout_.get(), nullptr, &logical);
    return inPoints(logical.height);
}

void TextLayout::show(cairo_t* cr) const {
    // A scale of zero would leave `cr` unusable.
    if (!(scale_ > 0)) return;
    double x = 0, y = 0;
    cairo_get_current_point(cr, &x, &y);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale_, scale_);
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout(cr, layout_.get());
    cairo_restore(cr);
}

double TextLayout::inPoints(int pangoUnits) const { return scale_ * pangoUnits / PANGO_SCALE; }

}  // namespace render
