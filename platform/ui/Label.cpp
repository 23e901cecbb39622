/*
 * Lays out and draws read-only text, either as plain text broken into lines or as attributed runs
 * set on one line. effectiveFont shrinks the font when asked to, and shownLines breaks, limits and
 * tail-truncates the lines in that font. textRectForBounds for sizing and drawTextInRect for
 * painting both go through them, so measuring and drawing agree. Each setter requests a redraw;
 * setText drops any runs, while setAttributedText keeps the plain text as the runs joined
 * together.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Utf8.h"

namespace ui {

Label::Label() { userInteractionEnabled = false; }

Label::Label(Rect frame) : View(frame) { userInteractionEnabled = false; }

void Label::setText(std::string text) {
    text_ = std::move(text);
    runs_.clear();
    setNeedsDisplay();
}

void Label::setFont(Font font) {
    font_ = std::move(font);
    setNeedsDisplay();
}

void Label::setTextColor(Color color) {
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    // Negative counts clamp to 0, which means no line limit.
    numberOfLines_ = std::max(0, lines);
    setNeedsDisplay();
}

void Label::setAttributedText(std::vector<TextRun> runs) {
    std::string plain;
    for (const auto& r : runs) plain += r.text;
    text_ = std::move(plain);
    runs_ = std::move(runs);
    setNeedsDisplay();
}

Font Label::effectiveFont() const {
    // Shrinking applies only to one-line labels with a positive width; otherwise the set font is
    // used as it is.
    if (!adjustsFontSizeToFitWidth || numberOfLines_ != 1 || bounds().width() <= 0) return font_;
    const double width = font_.widthOfText(text_);
    if (width <= bounds().width() || width <= 0) return font_;
    // The scale is the width ratio, floored at minimumScaleFactor and capped at 1: 200 points of
    // text in 150 points at 17 pt gives 0.75, so 12.75 pt unless the floor is higher.
    const double scale = std::max(minimumScaleFactor, bounds().width() / width);
    return font_.fontWithSize(font_.pointSize * std::min(1.0, scale));
}

std::vector<std::string> Label::linesForWidth(double width, int lines, double maxHeight) const {
    std::vector<std::string> texts;
    for (auto& line : shownLines(effectiveFont(), width, lines, maxHeight)) texts.push_back(std::move(line.text));
    return texts;
}

std::vector<Label::ShownLine> Label::shownLines(const Font& f, double width, int lines, double maxHeight) const {
    // For one line the width passed to linesOfText is 0; the width check below still truncates a
    // line that is too wide.
    std::vector<std::string> all = f.linesOfText(text_, lines == 1 ? 0 : width);
    std::size_t keep = all.size();
    if (lines > 0) keep = std::min(keep, static_cast<std::size_t>(lines));
    if (maxHeight > 0 && f.lineHeight() > 0) {
        // Under a height limit, as many whole lines as fit and never fewer than one: 50 points at
        // a 20-point line height keeps 2. The 1e-9 stops an exact fit such as 60 / 20 rounding
        // down through float error.
        keep = std::min(keep, std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(maxHeight / f.lineHeight() + 1e-9))));
    }
    // `cut` records lines dropped by either limit, so the last kept line gets an ellipsis even
    // when it fits.
    const bool cut = keep < all.size();
    all.resize(keep);
    std::vector<ShownLine> shown;
    shown.reserve(all.size());
    for (auto& text : all) {
        const double measured = f.widthOfText(text);
        shown.push_back({std::move(text), measured});
    }
    if (shown.empty()) return shown;
    ShownLine& last = shown.back();
    const bool tooWide = width > 0 && last.width > width + 1e-9;
    // Only TruncateTail truncates; in other modes the lines stay as laid out.
    if ((cut || tooWide) && lineBreakMode == LineBreakMode::TruncateTail && width > 0) {
        // Trim characters until the line and an ellipsis fit.
        const std::vector<std::string> chars = core::Utf8::characters(last.text);
        const std::vector<double> advances = f.advancesOfText(last.text);
        const std::string ellipsis = "\xE2\x80\xA6";
        // The room left for characters once the ellipsis is reserved; advances are read by the
        // same index as chars.
        const double limit = width - f.widthOfText(ellipsis);
        std::string kept;
        double used = 0;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            if (used + advances[i] > limit + 1e-9) break;
            kept += chars[i];
            used += advances[i];
        }
        // The line is rewritten when lines were cut or characters trimmed; a line that already fit
        // keeps its text and width.
        if (cut || kept.size() < last.text.size()) {
            last.text = kept + ellipsis;
            last.width = f.widthOfText(last.text);
        }
    }
    return shown;
}

Rect Label::textRectForBounds(Rect b, int lines) const {
    const Font f = effectiveFont();
    // Runs are measured as one line: their widths add up and the height is the tallest run's line
    // height, with no line limit or wrapping applied.
    if (!runs_.empty()) {
        double width = 0, height = 0;
        for (const auto& r : runs_) {
            const Font rf = r.font.value_or(f);
            width += rf.widthOfText(r.text);
            height = std::max(height, rf.lineHeight());
        }
        return {b.origin, {std::min(width, b.width()), height}};
    }
    if (text_.empty()) return {b.origin, {0, 0}};
    const auto shown = shownLines(f, b.width(), lines, b.height());
    double width = 0;
    for (const auto& l : shown) width = std::max(width, l.width);
    // The width is the widest shown line, capped at the bounds; the height is one line height per
    // shown line.
    return {b.origin, {std::min(width, b.width()), f.lineHeight() * static_cast<double>(shown.size())}};
}

void Label::drawTextInRect(DrawingContext& context, Rect rect) {
    if (text_.empty()) return;
    // The highlighted colour applies only while highlighted and when one is set.
    const Color color = highlighted && highlightedTextColor ? *highlightedTextColor : textColor_;
    const Font f = effectiveFont();
    if (!runs_.empty()) {
        // One line of runs, placed one after the other and aligned as a whole.
        const Rect fitted = textRectForBounds(rect, numberOfLines_);
        const double y = rect.y() + (rect.height() - fitted.height()) / 2;
        double x = rect.x();
        if (textAlignment == TextAlignment::Center) x += (rect.width() - fitted.width()) / 2;
        else if (textAlignment == TextAlignment::Right) x += rect.width() - fitted.width();
        for (const auto& r : runs_) {
            const Font rf = r.font.value_or(f);
            const double w = rf.widthOfText(r.text);
            // Each run sits on the bottom of the fitted line, so runs with shorter lines align
            // with the tallest run's bottom.
            const double ry = y + (fitted.height() - rf.lineHeight());
            context.drawText(r.text, {x, ry, w, rf.lineHeight()}, rf, r.color.value_or(color), TextAlignment::Left);
            x += w;
        }
        return;
    }
    // The lines are laid out once, for their number (the height) and their texts alike.
    const auto shown = shownLines(f, rect.width(), numberOfLines_, rect.height());
    const double height = f.lineHeight() * static_cast<double>(shown.size());
    const double y = rect.y() + (rect.height() - height) / 2;
    std::string joined;
    for (const auto& line : shown) {
        if (!joined.empty()) joined += '\n';
        joined += line.text;
    }
    // The shadow is drawn first, with the same text shifted by shadowOffset, so the text paints
    // over it.
    if (shadowColor) {
        context.drawText(joined, {rect.x() + shadowOffset.width, y + shadowOffset.height, rect.width(), height}, f,
                         *shadowColor, textAlignment);
    }
    context.drawText(joined, {rect.x(), y, rect.width(), height}, f, color, textAlignment);
}

Size Label::sizeThatFits(Size size) const {
    // A zero or negative size means no limit, taken as 1e9 points.
    const double maxWidth = size.width > 0 ? size.width : 1e9;
    const double maxHeight = size.height > 0 ? size.height : 1e9;
    const Rect r = textRectForBounds({0, 0, maxWidth, maxHeight}, numberOfLines_);
    // Rounded up to whole points so that a fractional width or height does not cut the text.
    return {std::ceil(r.width()), std::ceil(r.height())};
}

void Label::drawRect(DrawingContext& context, Rect rect) { drawTextInRect(context, rect); }

}  // namespace ui
