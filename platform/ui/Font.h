#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

// A font of the toolkit: a size and a weight of the one face the screen draws with. Its metrics
// come from the installed TextMeasurer (see TextMeasurer.h); a font of no size measures nothing.
struct Font {
    std::string name = "System";
    double pointSize = 17;
    bool bold = false;

    static Font systemFontOfSize(double size) { return {"System", size, false}; }
    static Font boldSystemFontOfSize(double size) { return {"System-Bold", size, true}; }
    static Font fontWithName(std::string name, double size);

    double lineHeight() const;
    Font fontWithSize(double size) const { return {name, size, bold}; }

    // One advance per code point of the text (line breaks advance nothing).
    std::vector<double> advancesOfText(std::string_view text) const;
    // Width of the text on one line (line breaks are ignored).
    double widthOfText(std::string_view text) const;
    // One-line size of the text; an empty text is 0 wide and one line high.
    Size sizeOfText(std::string_view text) const;
    // Lines of the text wrapped into `maxWidth` (<= 0 means no limit): breaks at "\n", then at the
    // last space that fits, next to a wide (CJK, full-width) character, or inside a word too long
    // for a line.
    std::vector<std::string> linesOfText(std::string_view text, double maxWidth) const;
    // Size of the wrapped text within `maxSize` (0 in either side means no limit); the height is a
    // whole number of lines no taller than the limit (at least one line when the text is not empty).
    Size boundingSizeOfText(std::string_view text, Size maxSize) const;

    bool operator==(const Font&) const = default;
};

}  // namespace ui
