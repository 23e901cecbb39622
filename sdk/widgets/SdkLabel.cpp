/*
 * Makes a label at the given frame with one text, one colour and a system font size.
 */
#include "sdk/widgets/SdkLabel.h"

std::shared_ptr<ui::Label> SdkLabel::make(ui::Rect frame, const std::string& text, double size, ui::Color color) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setTextColor(color);
    label->setFont(ui::Font::systemFontOfSize(size));
    return label;
}
