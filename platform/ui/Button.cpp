/*
 * Implements a control whose titles, title colours, images and background images are stored per
 * state bitmask and resolved for the current state through one lookup. Any change to a table or to
 * the control's state runs updateContent, which refreshes the owned label and image view, hides
 * empty ones and flags layout and display. The two parts become subviews only once a shared
 * pointer holds the button, so attachParts is retried from the accessors, updateContent and
 * layout. The background image is drawn rather than shown in a subview.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ContentModeLayout.h"

namespace ui {

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
    auto button = std::make_shared<Button>();
    button->type_ = type;
    // The constructor ran updateContent while the type was still Custom and before a shared
    // pointer owned the button, so this second pass picks up the tint-based title colour and
    // attaches the label and image view.
    if (type != ButtonType::Custom) button->updateContent();
    return button;
}

Button::Button() : Button(Rect{}) {}

Button::Button(Rect frame) : Control(frame) {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFontOfSize(15));
    titleLabel_->textAlignment = TextAlignment::Center;
    imageView_ = std::make_shared<ImageView>();
    imageView_->contentMode = ContentMode::Center;
    updateContent();
}

template <class T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& table, unsigned state) {
    // Tries the exact state first, then Selected when the state is both selected and highlighted,
    // then Normal. For example, Disabled|Selected with only Selected and Normal set falls to
    // Normal, not Selected.
    if (auto it = table.find(state); it != table.end()) return it->second;
    if ((state & ControlStateSelected) && (state & ControlStateHighlighted)) {
        if (auto it = table.find(ControlStateSelected); it != table.end()) return it->second;
    }
    if (auto it = table.find(ControlStateNormal); it != table.end()) return it->second;
    return std::nullopt;
}

std::shared_ptr<Image> Button::lookupImage(const std::map<unsigned, std::shared_ptr<Image>>& table, unsigned state) {
    // The setters erase entries rather than store null, so a null result means no entry matched.
    return lookup(table, state).value_or(nullptr);
}

void Button::setTitle(std::optional<std::string> title, unsigned state) {
    if (title) titles_[state] = std::move(*title);
    else titles_.erase(state);
    updateContent();
}

std::optional<std::string> Button::titleForState(unsigned state) const { return lookup(titles_, state); }

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
    if (color) titleColors_[state] = *color;
    else titleColors_.erase(state);
    updateContent();
}

std::optional<Color> Button::titleColorForState(unsigned state) const { return lookup(titleColors_, state); }

Color Button::currentTitleColor() const {
    // The fallback order is the colour set for the state, then white for Custom buttons, then mid
    // grey when disabled, then the tint.
    if (auto c = lookup(titleColors_, state())) return *c;
    if (type_ == ButtonType::Custom) return Color::whiteColor();
    if (!isEnabled()) return Color{0.5, 0.5, 0.5, 1};
    return tintColor();
}

void Button::setImage(std::shared_ptr<Image> image, unsigned state) {
    if (image) images_[state] = std::move(image);
    else images_.erase(state);
    updateContent();
}

std::shared_ptr<Image> Button::imageForState(unsigned state) const { return lookupImage(images_, state); }

void Button::setBackgroundImage(std::shared_ptr<Image> image, unsigned state) {
    if (image) backgrounds_[state] = std::move(image);
    else backgrounds_.erase(state);
    updateContent();
}

std::shared_ptr<Image> Button::backgroundImageForState(unsigned state) const { return lookupImage(backgrounds_, state); }

std::shared_ptr<Label> Button::titleLabel() {
    attachParts();
    return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
    attachParts();
    return imageView_;
}

void Button::attachParts() {
    // Parts join the button once it is owned by a shared pointer (not from within a constructor).
    if (weak_from_this().expired()) return;
    // Comparing the superview with this means repeated calls add each part only once.
    if (imageView_->superview().get() != this) addSubview(imageView_);
    if (titleLabel_->superview().get() != this) addSubview(titleLabel_);
}

void Button::stateDidChange() { updateContent(); }

void Button::didMoveToSuperview() { titleLabel_->setTextColor(currentTitleColor()); }

void Button::updateContent() {
    titleLabel_->setText(currentTitle().value_or(""));
    titleLabel_->setTextColor(currentTitleColor());
    titleLabel_->setHidden(titleLabel_->text().empty());
    imageView_->setImage(currentImage());
    imageView_->setHidden(imageView_->image() == nullptr);
    attachParts();
    setNeedsLayout();
    setNeedsDisplay();
}

Size Button::sizeThatFits(Size) const {
    // The proposed size is ignored: image and title sit side by side at their natural sizes, a
    // background image can only enlarge the result, and the insets are added before rounding up.
    // For example, a 40x18 title, a 20x20 image and insets of 5 give 70x30.
    const Size title = titleLabel_->text().empty() ? Size{} : titleLabel_->sizeThatFits({0, 0});
    const auto img = currentImage();
    const Size image = img ? img->size() : Size{};
    double w = title.width + image.width;
    double h = std::max(title.height, image.height);
    if (auto bg = currentBackgroundImage()) {
        w = std::max(w, bg->size().width);
        h = std::max(h, bg->size().height);
    }
    return {std::ceil(w + contentEdgeInsets.left + contentEdgeInsets.right),
            std::ceil(h + contentEdgeInsets.top + contentEdgeInsets.bottom)};
}

void Button::layoutSubviews() {
    attachParts();
    const Rect content = bounds().insetBy(contentEdgeInsets);
    const auto img = currentImage();
    const Size imageSize = img ? img->size() : Size{};
    const bool hasTitle = !titleLabel_->text().empty();
    Size titleSize = hasTitle ? titleLabel_->sizeThatFits({0, 0}) : Size{};
    // The title is narrowed to the width left beside the image, never below zero.
    titleSize.width = std::min(titleSize.width, std::max(0.0, content.width() - imageSize.width));

    // Image then title, side by side, aligned together within the content rectangle.
    const double total = imageSize.width + titleSize.width;
    // The row is centred by default, and Fill keeps this centred x. For example, content 100 wide
    // with an image of 20 and a title of 40 gives a total of 60, so the image starts 20 in and the
    // title 40 in.
    double x = content.x() + (content.width() - total) / 2;
    if (contentHorizontalAlignment == ContentHorizontalAlignment::Left) x = content.x();
    else if (contentHorizontalAlignment == ContentHorizontalAlignment::Right) x = content.maxX() - total;
    const auto yFor = [&](double h) {
        switch (contentVerticalAlignment) {
            case ContentVerticalAlignment::Top: return content.y();
            case ContentVerticalAlignment::Bottom: return content.maxY() - h;
            default: return content.y() + (content.height() - h) / 2;
        }
    };

    // Fill with only a title gives the label the whole content rectangle; with only an image, the
    // image view gets it instead.
    if (contentHorizontalAlignment == ContentHorizontalAlignment::Fill && !img) {
        titleLabel_->setFrame(content.insetBy(titleEdgeInsets));
    } else {
        Rect imageFrame{x, yFor(imageSize.height), imageSize.width, imageSize.height};
        if (contentHorizontalAlignment == ContentHorizontalAlignment::Fill && !hasTitle) imageFrame = content;
        imageView_->setFrame(imageFrame.insetBy(imageEdgeInsets));
        Rect titleFrame{x + imageSize.width, yFor(titleSize.height), titleSize.width, titleSize.height};
        titleLabel_->setFrame(titleFrame.insetBy(titleEdgeInsets));
    }
}

// The background follows the button's content mode: filling by default, its aspect kept when asked.
void Button::drawRect(DrawingContext& context, Rect) {
    // Nothing is drawn when the current state has no background image.
    if (auto bg = currentBackgroundImage()) context.drawImage(bg, rectForContentMode(contentMode, bounds(), bg->size()));
}

}  // namespace ui
