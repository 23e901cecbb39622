/*
 * Measures and wraps text for a Font, asking the installed TextMeasurer for metrics and answering
 * 0 or nothing without calling it when the point size is not a positive finite number. linesOfText
 * splits at newlines, then fills each line greedily from per-code-point advances;
 * boundingSizeOfText keeps as many of those lines as the height allows and measures the widest.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Utf8.h"
#include "platform/ui/TextMeasurer.h"

namespace ui {
namespace {

// Code-point ranges treated as wide; a line may break just after one without a space.
bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool hasSize(const Font& font) { return font.pointSize > 0 && std::isfinite(font.pointSize); }

}  // namespace

Font Font::fontWithName(std::string name, double size) {
    // Any substring match counts, so "Arial-Bold", "bold" and "Bolder" all give a bold font.
    const bool bold = name.find("Bold") != std::string::npos || name.find("bold") != std::string::npos;
    return {std::move(name), size, bold};
}

double Font::lineHeight() const { return hasSize(*this) ? TextMeasurer::installed().lineHeight(*this) : 0; }

std::vector<double> Font::advancesOfText(std::string_view text) const {
    std::vector<double> advances;
    if (hasSize(*this) && !text.empty()) advances = TextMeasurer::installed().advancesOfText(*this, text);
    // Exactly one per code point, whatever the measurer answered, so callers can index by character.
    advances.resize(core::Utf8::codePoints(text).size(), 0.0);
    return advances;
}

double Font::widthOfText(std::string_view text) const {
    return hasSize(*this) && !text.empty() ? TextMeasurer::installed().widthOfText(*this, text) : 0;
}

Size Font::sizeOfText(std::string_view text) const { return {widthOfText(text), lineHeight()}; }

std::vector<std::string> Font::linesOfText(std::string_view text, double maxWidth) const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = text.find('\n', start);
        const std::string_view paragraph = text.substr(start, nl == std::string_view::npos ? text.npos : nl - start);
        // Without a limit each paragraph is one line; with one, an empty paragraph still yields
        // one empty line, so "a\n\nb" always gives three lines.
        if (maxWidth <= 0) {
            lines.emplace_back(paragraph);
        } else {
            const std::vector<std::string> chars = core::Utf8::characters(paragraph);
            const std::vector<char32_t> cps = core::Utf8::codePoints(paragraph);
            const std::vector<double> advances = advancesOfText(paragraph);
            std::size_t i = 0;
            do {
                double width = 0;
                std::size_t end = i;            // first character not on this line
                std::size_t lastBreak = i;      // best break found so far (exclusive end of the line)
                std::size_t resume = i;         // where the next line starts after that break
                // Takes characters while they fit, with 1e-9 of slack for rounding; a space marks
                // a break before itself and is dropped, a wide character a break after itself.
                while (end < cps.size() && width + advances[end] <= maxWidth + 1e-9) {
                    width += advances[end];
                    if (cps[end] == U' ') { lastBreak = end; resume = end + 1; }
                    else if (isWide(cps[end])) { lastBreak = end + 1; resume = end + 1; }
                    ++end;
                }
                // The character that did not fit can still give the break: at the end of the text
                // the whole run is the line, a space ends it there, and a wide character moves
                // down when something is already on the line.
                if (end >= cps.size()) { lastBreak = end; resume = end; }
                else if (cps[end] == U' ') { lastBreak = end; resume = end + 1; }
                else if (isWide(cps[end]) && end > i) { lastBreak = end; resume = end; }
                // Example: maxWidth 50, each advance 10, "abcdefgh": five fit, 'f' gives no break,
                // so the line is "abcde" and the next starts at 'f'.
                if (lastBreak <= i && resume <= i) {
                    // No break point: cut the word, keeping at least one character per line.
                    lastBreak = std::max(end, i + 1);
                    resume = lastBreak;
                }
                std::string line;
                for (std::size_t k = i; k < lastBreak && k < chars.size(); ++k) line += chars[k];
                lines.push_back(std::move(line));
                i = resume;
                while (i < cps.size() && cps[i] == U' ' && i > 0 && cps[i - 1] == U' ') ++i;
            } while (i < cps.size());
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

Size Font::boundingSizeOfText(std::string_view text, Size maxSize) const {
    if (text.empty()) return {0, 0};
    std::vector<std::string> lines = linesOfText(text, maxSize.width);
    // A font of size 0 has no line height: there is nothing to fit lines into.
    if (maxSize.height > 0 && lineHeight() > 0) {
        // Lines that fit, at least one: a 50-point limit with 20-point lines gives floor(2.5) = 2;
        // the 1e-9 keeps an exact multiple from falling one short through rounding.
        const auto fit = static_cast<std::size_t>(std::max(1.0, std::floor(maxSize.height / lineHeight() + 1e-9)));
        if (lines.size() > fit) lines.resize(fit);
    }
    double width = 0;
    for (const auto& line : lines) width = std::max(width, widthOfText(line));
    return {width, lineHeight() * static_cast<double>(lines.size())};
}

}  // namespace ui
