/*
 * Keeps one custom button per item, rebuilt whenever the items change, and copies each item's
 * title, images and colours onto its button at layout time. A tap reaches the owner through
 * onSelect with the button's index, while setSelectedIndex only marks the buttons. Badges are
 * drawn onto the bar itself over the buttons' frames.
 */
#include "platform/ui/TabBar.h"

namespace ui {

TabBar::TabBar() : View(Rect{0, 0, 320, height}) {}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items) {
    items_ = std::move(items);
    rebuild();
}

void TabBar::setSelectedIndex(int index) {
    selected_ = index;
    // An index out of range, including -1, leaves every button unselected.
    for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setSelected(static_cast<int>(i) == index);
    setNeedsLayout();
}

std::shared_ptr<Button> TabBar::buttonAtIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
    return buttons_[static_cast<std::size_t>(index)];
}

void TabBar::rebuild() {
    // Old buttons are detached so they do not stay on the bar next to the new ones.
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto button = Button::buttonWithType(ButtonType::Custom);
        // Held weakly so that a button's action does not keep the bar alive through its own
        // subview.
        std::weak_ptr<View> weak = weak_from_this();
        const int index = static_cast<int>(i);
        button->addTarget([weak, index](Control&) {
            // The cast holds because the pointer came from this TabBar.
            if (auto self = std::static_pointer_cast<TabBar>(weak.lock()); self && self->onSelect) self->onSelect(index);
        }, ControlEventTouchUpInside);
        buttons_.push_back(button);
        // Not owned by a shared_ptr yet, as inside a constructor; layoutSubviews adds the button
        // later.
        if (!weak_from_this().expired()) addSubview(button);
    }
    // Reapplies the kept selection to the new buttons.
    setSelectedIndex(selected_);
}

void TabBar::layoutSubviews() {
    const Rect b = bounds();
    // Equal widths: a 320-point bar with 4 items gives 80-point buttons, and button 2 starts at x
    // 160.
    const double w = items_.empty() ? 0 : b.width() / static_cast<double>(items_.size());
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto& button = buttons_[i];
        const auto& item = items_[i];
        if (button->superview().get() != this) addSubview(button);
        button->setTitle(item->title, ControlStateNormal);
        button->setImage(item->image, ControlStateNormal);
        // With no selectedImage, the selected state shows the plain image.
        button->setImage(item->selectedImage ? item->selectedImage : item->image, ControlStateSelected);
        button->setTitleColor(unselectedItemTintColor.value_or(Color{0.57, 0.57, 0.57, 1}), ControlStateNormal);
        button->setTitleColor(tintColor(), ControlStateSelected);
        button->titleLabel()->setFont(Font::systemFontOfSize(10));
        button->setFrame({w * static_cast<double>(i), 0, w, b.height()});
    }
}

void TabBar::drawRect(DrawingContext& context, Rect) {
    if (backgroundImage) {
        context.drawImage(backgroundImage, bounds());
    } else {
        context.setFillColor(barTintColor.value_or(Color{0.97, 0.97, 0.97, 1}));
        context.fillRect(bounds());
    }
    context.setFillColor(Color{0, 0, 0, 0.3});
    context.fillRect({0, 0, bounds().width(), 0.5});
    // Guarded by both sizes, since items and buttons can differ until rebuild runs.
    for (std::size_t i = 0; i < items_.size() && i < buttons_.size(); ++i) {
        if (!items_[i]->badgeValue) continue;
        const Rect f = buttons_[i]->frame();
        const Font font = Font::systemFontOfSize(13);
        // At least 18 wide and otherwise the text width plus 10, placed 6 points right of the
        // button's centre.
        const double w = std::max(18.0, font.widthOfText(*items_[i]->badgeValue) + 10);
        const Rect badge{f.midX() + 6, 2, w, 18};
        context.setFillColor(Color{1, 0.23, 0.19, 1});
        context.fillEllipseInRect(badge);
        context.drawText(*items_[i]->badgeValue, badge, font, Color::whiteColor(), TextAlignment::Center);
    }
}

}  // namespace ui
