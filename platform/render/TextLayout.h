#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/Font.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace render {

// One line of text in a toolkit font, shaped by pango in WenQuanYi Micro Hei (then sans, for what
// it lacks). Measuring and drawing both go through here with the same font options: metrics
// unhinted and glyph positions unrounded, so a width does not depend on the scale it is drawn at
// and what the toolkit measured is what the picture shows. For the same reason every size is
// shaped at one size and scaled: pango finds its fonts once, not once for every size.
//
// Text is taken as core::Utf8 reads it: bytes that are not UTF-8 become U+FFFD, and control
// characters (line breaks among them) are left out, taking no room.
class TextLayout {
public:
    static constexpr const char* fontFamilies = "WenQuanYi Micro Hei,sans-serif";

    // For measuring and for drawing onto any target at any scale alike.
    explicit TextLayout(const ui::Font& font);

    // The size of the font, kept in its face and weight: every size is shaped alike.
    void setPointSize(double pointSize);
    void setText(std::string_view text);
    // One advance per code point of the text last set, as ui::TextMeasurer promises.
    std::vector<double> advances() const;
    double width() const;
    double lineHeight() const;
    // Draws the line with its logical top left corner at the current point of `cr`.
    void show(cairo_t* cr) const;

private:
    struct LayoutDeleter {
        void operator()(PangoLayout* layout) const;
    };
    // A length pango gave at the shaping size, at the font's size.
    double inPoints(int pangoUnits) const;

    std::unique_ptr<PangoLayout, LayoutDeleter> layout_;
    // The font's size over the one the text is shaped at.
    double scale_ = 0;
    // For each code point of the text last set: its index in what pango was given, or -1 when it
    // was left out.
    std::vector<int> shapedIndex_;
};

}  // namespace render
