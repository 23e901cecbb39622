#include "common/ui/VerticalAlign.h"

#include <cmath>

namespace {

// Whole lines the text leaves free when fitted into the label's width and line count; 0 when
// the label has no line count or its font no height.
int freeLines(const ui::Label& label) {
    const ui::Font& font = label.font();
    const double lineHeight = font.sizeOfText(label.text()).height;
    if (!(lineHeight > 0) || label.numberOfLines() <= 0) return 0;
    const double fullHeight = lineHeight * label.numberOfLines();
    const double fitted = font.boundingSizeOfText(label.text(), {label.frame().width(), fullHeight}).height;
    const double n = std::trunc((fullHeight - fitted) / lineHeight);
    return n >= 1 ? static_cast<int>(n) : 0;
}

}  // namespace

void VerticalAlign::alignTop(ui::Label& label) {
    const int n = freeLines(label);
    std::string text = label.text();
    for (int i = 0; i < n; ++i) text += "\n ";
    if (n > 0) label.setText(std::move(text));
}

void VerticalAlign::alignBottom(ui::Label& label) {
    const int n = freeLines(label);
    std::string text = label.text();
    for (int i = 0; i < n; ++i) text = " \n" + text;
    if (n > 0) label.setText(std::move(text));
}
