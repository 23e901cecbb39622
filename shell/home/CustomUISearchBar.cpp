/*
 * Restyles the search bar in place: one method dresses the text field and its clear button, the
 * other the cancel button; both only set platform properties, so either can be called again to
 * restyle.
 */
#include "shell/home/CustomUISearchBar.h"

void CustomUISearchBar::changeBarTextfieldWithColor(ui::Color color, const std::string& bgImageName) {
    setTintColor(color);
    // With the bar's background gone, only the dressed field shows.
    if (auto background = backgroundView()) background->removeFromSuperview();
    const auto& field = searchField();
    // A name with no picture leaves the field's background as it was.
    if (auto picture = ui::Image::imageNamed(bgImageName)) field->background = picture->resizableImageWithCapInsets({10, 10, 10, 10});
    field->borderStyle = ui::TextBorderStyle::None;
    field->textColor = color;
    field->placeholderColor = color;
    field->leftView = std::make_shared<ui::ImageView>(ui::Image::imageNamed("search"));
    field->leftViewMode = ui::TextFieldViewMode::Always;
    setClearButtonImage(ui::Image::imageNamed("clearButton"), ui::ControlStateNormal);
    setClearButtonImage(ui::Image::imageNamed("clearButton_s"), ui::ControlStateHighlighted);
}

void CustomUISearchBar::changeBarCancelButtonWithColor(ui::Color color, const std::optional<std::string>& bgImageName) {
    const auto& cancel = cancelButton();
    cancel->setEnabled(true);
    cancel->setTitleColor(color, ui::ControlStateNormal);
    cancel->setTitleColor(color, ui::ControlStateSelected);
    // Without a name the cancel button keeps its current backgrounds.
    if (!bgImageName) return;
    const auto picture = ui::Image::imageNamed(*bgImageName);
    cancel->setBackgroundImage(picture, ui::ControlStateNormal);
    cancel->setBackgroundImage(picture, ui::ControlStateSelected);
}
