#include "common/ui/UIButtonImageWithLable.h"

void UIButtonImageWithLable::setImage(ui::Button& button, const std::shared_ptr<ui::Image>& image,
                                      const std::string& title, unsigned state) {
    button.imageView()->contentMode = ui::ContentMode::Center;
    button.imageEdgeInsets = {-10, 0, 0, 0};
    button.setImage(image, state);

    auto label = button.titleLabel();
    label->contentMode = ui::ContentMode::Center;
    label->setBackgroundColor(ui::Color::clearColor());
    label->setFont(label->font());
    // The title moves below the image and back under it by the image's width.
    button.titleEdgeInsets = {40, image ? -image->size().width : 0.0, 0, 0};
    button.setTitle(title, state);
}
