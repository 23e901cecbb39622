/*
 * Builds navigation-bar items and, the first time their view is asked for, a system button that
 * mirrors the item's title, image, enabled flag, style and tint. Setters push changes into that
 * button only once it exists.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/Button.h"

namespace ui {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, Style style, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = std::move(title);
    item->style = style;
    item->action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::shared_ptr<Image> image, Style style, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->image_ = std::move(image);
    item->style = style;
    item->action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

void BarButtonItem::setTitle(std::string title) {
    title_ = std::move(title);
    updateButton();
}

void BarButtonItem::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    updateButton();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) { customView_ = std::move(view); }

void BarButtonItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    updateButton();
}

std::shared_ptr<View> BarButtonItem::view() {
    if (customView_) return customView_;
    // The button is made once and later calls return the same one, so the target is added only
    // once.
    if (!button_) {
        button_ = Button::buttonWithType(ButtonType::System);
        // Captured weakly because the item owns the button, whose action would otherwise keep the
        // item alive.
        std::weak_ptr<BarButtonItem> weak = weak_from_this();
        button_->addTarget(this, "action", [weak](Control&) {
            auto self = weak.lock();
            if (self && self->action) self->action(*self);
        }, ControlEventTouchUpInside);
        updateButton();
    }
    return button_;
}

void BarButtonItem::updateButton() {
    if (!button_) return;
    // An image hides the title: the normal-state title is cleared whenever an image is set.
    button_->setTitle(image_ ? std::nullopt : std::optional<std::string>(title_), ControlStateNormal);
    button_->setImage(image_, ControlStateNormal);
    button_->setEnabled(enabled_);
    // Done uses the bold 17-point system font and other styles the regular one; sizeToFit then
    // resizes the button to its new content.
    button_->titleLabel()->setFont(style == Style::Done ? Font::boldSystemFontOfSize(17) : Font::systemFontOfSize(17));
    if (tintColor) button_->setTintColor(tintColor);
    button_->sizeToFit();
}

}  // namespace ui
