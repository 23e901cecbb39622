#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace ui {

struct Font;

// How wide text is and how tall its lines are in a font, as the screen draws it. The toolkit lays
// text out with whatever measurer the program installed at start-up; the drawing layer supplies
// the real one (render::PangoTextMeasurer), so that layout and drawing agree to the point.
//
// A program that lays out text without having installed one stops at the first measurement with
// a message naming the fix: a guessed width would put every label, cell and button in the wrong
// place without a sign.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // One advance per code point of the one-line text (as core::Utf8::codePoints reads it), in
    // text order; they add up to the width of the text. Control characters advance nothing.
    virtual std::vector<double> advancesOfText(const Font& font, std::string_view text) const = 0;
    // The sum of those advances, measured without splitting the text into characters: what every
    // label asks when it is laid out.
    virtual double widthOfText(const Font& font, std::string_view text) const = 0;
    // Height of one line of text, the distance from one line's top to the next's.
    virtual double lineHeight(const Font& font) const = 0;

    // Installs the measurer every font uses from now on (main thread, before any view measures).
    static void install(std::shared_ptr<const TextMeasurer> measurer);
    static const TextMeasurer& installed();
};

}  // namespace ui
