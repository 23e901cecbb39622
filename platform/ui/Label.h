#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace ui {

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// One styled stretch of an attributed text; unset parts take the label's own font and colour.
struct TextRun {
    std::string text;
    std::optional<Font> font;
    std::optional<Color> color;
};

// Read-only text. Takes no touches unless told to.
class Label : public View {
public:
    Label();
    explicit Label(Rect frame);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const Font& font() const { return font_; }
    void setFont(Font font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    TextAlignment textAlignment = TextAlignment::Left;
    // 0 means as many lines as fit.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode = LineBreakMode::TruncateTail;
    bool adjustsFontSizeToFitWidth = false;
    double minimumScaleFactor = 0;
    std::optional<Color> shadowColor;
    Size shadowOffset{0, -1};
    std::optional<Color> highlightedTextColor;
    bool highlighted = false;

    // Styled runs; setting them sets the plain text to their concatenation.
    const std::vector<TextRun>& attributedText() const { return runs_; }
    void setAttributedText(std::vector<TextRun> runs);

    // Where the text goes within `bounds` when limited to `numberOfLines` (0 = no limit): the
    // rectangle of the fitted text at the bounds' origin.
    virtual Rect textRectForBounds(Rect bounds, int numberOfLines) const;
    // Draws the text vertically centred in `rect`.
    virtual void drawTextInRect(DrawingContext& context, Rect rect);

    // The font after shrinking to fit the width (when asked to), and the lines shown in `width`.
    Font effectiveFont() const;
    std::vector<std::string> linesForWidth(double width, int numberOfLines, double maxHeight = 0) const;

    Size sizeThatFits(Size size) const override;
    void drawRect(DrawingContext& context, Rect rect) override;

private:
    struct ShownLine {
        std::string text;
        double width = 0;
    };
    // The lines shown in `width` in `font`, each measured once.
    std::vector<ShownLine> shownLines(const Font& font, double width, int numberOfLines, double maxHeight) const;

    std::string text_;
    Font font_ = Font::systemFontOfSize(17);
    Color textColor_ = Color::blackColor();
    int numberOfLines_ = 1;
    std::vector<TextRun> runs_;
};

}  // namespace ui
